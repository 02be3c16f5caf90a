import { useMemo } from 'react';
import { useEditorWorkspace, type EditorWorkspace } from '../editor/editorWorkspace';
import type { EditorMode } from '../editor/outlineNavigation';
import { formatPlainTextAsMarkdown, looksLikePlainText } from './plainText';
import type { PastePromptFlag } from './PastePromptFlag';
import { PlainTextBanner } from './PlainTextBanner';

export interface NotePlainTextBannerProps {
  workspace: EditorWorkspace;
  pasteFlag: PastePromptFlag;
  mode: EditorMode;
}

/** The plain-text banner for the active note, shown while the note looks like plain text. */
export function NotePlainTextBanner({ workspace, pasteFlag, mode }: NotePlainTextBannerProps) {
  useEditorWorkspace(workspace);
  const content = workspace.activeNote()?.content ?? '';
  const plain = useMemo(() => looksLikePlainText(content), [content]);
  if (!plain) return null;
  const autoFormat = () => {
    const formatted = formatPlainTextAsMarkdown(content);
    if (formatted !== content) workspace.replaceActiveContent(formatted);
  };
  return <PlainTextBanner mode={mode} onAutoFormat={autoFormat} onSuppressPastePrompt={() => pasteFlag.suppress()} />;
}
