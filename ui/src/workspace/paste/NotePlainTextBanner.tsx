import { useMemo } from 'react';
import type { EditorWorkspace } from '../editor/editorWorkspace';
import type { EditorMode } from '../editor/outlineNavigation';
import { formatPlainTextAsMarkdown, looksLikePlainText } from './plainText';
import type { PastePromptFlag } from './PastePromptFlag';
import { useSettledRead } from '../useSettledValue';
import { PlainTextBanner } from './PlainTextBanner';

export interface NotePlainTextBannerProps {
  workspace: EditorWorkspace;
  pasteFlag: PastePromptFlag;
  mode: EditorMode;
}

/**
 * The plain-text banner for the active note, shown while the note looks like plain text. The
 * test reads the whole note, so while typing it runs again once the typing pauses.
 */
export function NotePlainTextBanner({ workspace, pasteFlag, mode }: NotePlainTextBannerProps) {
  const settled = useSettledRead(workspace, readNoteText, (note) => note.id);
  const plain = useMemo(() => looksLikePlainText(settled.content), [settled.content]);
  if (!plain) return null;
  const autoFormat = () => {
    const content = workspace.activeNote()?.content ?? '';
    const formatted = formatPlainTextAsMarkdown(content);
    if (formatted !== content) workspace.replaceActiveContent(formatted);
  };
  return <PlainTextBanner mode={mode} onAutoFormat={autoFormat} onSuppressPastePrompt={() => pasteFlag.suppress()} />;
}

function readNoteText(workspace: EditorWorkspace) {
  const note = workspace.activeNote();
  return { id: note?.id, content: note?.content ?? '' };
}
