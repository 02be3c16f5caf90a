import type { Extension } from '@codemirror/state';
import { useCallback, useMemo, useSyncExternalStore } from 'react';
import { codeEditorTheme, LazyCodeEditorSurface } from '../code/LazyCodeEditorSurface';
import { NotePlainTextBanner } from '../paste/NotePlainTextBanner';
import { pasteHandler } from '../paste/pasteHandler';
import type { PastePromptFlag } from '../paste/PastePromptFlag';
import type { EditorSession } from './EditorSession';
import type { EditorWorkspace, EditorWorkspaceState } from './editorWorkspace';
import { NoteEditorPanel } from './NoteEditorPanel';
import type { EditorMode } from './outlineNavigation';

export interface WorkspaceEditorPanelProps {
  // The themed getState comes first, so that a call to it is typed with the theme.
  workspace: { getState(): EditorWorkspaceState & { theme: string } } & EditorWorkspace;
  session: EditorSession;
  pasteFlag: PastePromptFlag;
  /** The yes/no question a paste of plain text asks. */
  confirm: (text: string) => Promise<boolean> | boolean;
  /** Further Markdown editor extensions (link completion and link clicks), kept beside the paste handler. */
  extraExtensions?: Extension;
}

/** The note editor panel with the paste prompt, the plain-text banner and the code editor. */
export function WorkspaceEditorPanel({ workspace, session, pasteFlag, confirm, extraExtensions }: WorkspaceEditorPanelProps) {
  const suppressPastePrompt = useSyncExternalStore(pasteFlag.subscribe, pasteFlag.isSuppressed);
  // The theme alone: this panel is not rendered again for a key typed into the note.
  const theme = codeEditorTheme(useSyncExternalStore(workspace.subscribe, () => workspace.getState().theme));
  const markdownExtensions = useMemo(
    () => [pasteHandler({ isSuppressed: pasteFlag.isSuppressed, confirm }), extraExtensions ?? []],
    [pasteFlag, confirm, extraExtensions],
  );
  const renderBanner = useCallback(
    (mode: EditorMode) => <NotePlainTextBanner workspace={workspace} pasteFlag={pasteFlag} mode={mode} />,
    [workspace, pasteFlag],
  );
  return (
    <NoteEditorPanel
      workspace={workspace}
      session={session}
      suppressPastePrompt={suppressPastePrompt}
      markdownExtensions={markdownExtensions}
      renderBanner={renderBanner}
      codeEditor={<LazyCodeEditorSurface workspace={workspace} theme={theme} onBackToMarkdown={() => session.setKind('markdown')} />}
    />
  );
}
