import { useMemo } from 'react';
import { useEditorWorkspace, type EditorWorkspace } from '../editor/editorWorkspace';
import type { EditorMode } from '../editor/outlineNavigation';
import { formatPlainTextAsMarkdown, looksLikePlainText } from './plainText';
import type { PastePromptFlag } from './PastePromptFlag';
import { useSettledValue } from '../useSettledValue';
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
  useEditorWorkspace(workspace);
  const note = workspace.activeNote();
  const content = note?.content ?? '';
  const settled = useSettledValue(content, note?.id);
  const plain = useMemo(() => looksLikePlainText(settled), [settled]);
  if (!plain) return null;
  const autoFormat = () => {
    const formatted = formatPlainTextAsMarkdown(content);
    if (formatted !== content) workspace.replaceActiveContent(formatted);
  };
  return <PlainTextBanner mode={mode} onAutoFormat={autoFormat} onSuppressPastePrompt={() => pasteFlag.suppress()} />;
}
