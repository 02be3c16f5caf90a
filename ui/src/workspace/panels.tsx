// Where the editor's parts plug into the shell's layout: the top bar, the editor panel and
// the inspector panels, sharing one editor session per window.

import { useState, type ReactNode } from 'react';
import { EditorSession, NoteTopBar } from './editor';
import { WorkspaceEditorPanel } from './editor/WorkspaceEditorPanel';
import { PastePromptFlag } from './paste/PastePromptFlag';
import { NoteInspectorPanels } from './inspector';
import type { WorkspaceStore } from './store';

export interface WorkspacePanels {
  topBar: ReactNode;
  editorPanel: ReactNode;
  inspectorPanels: ReactNode;
}

/** The page's yes/no question; the desktop shell answers it asynchronously. */
const askInPage = (text: string) => window.confirm(text) as boolean | Promise<boolean>;

/** The panels the shell places in its grid, bound to the store. */
export function useWorkspacePanels(store: WorkspaceStore): WorkspacePanels {
  const [session] = useState(() => new EditorSession());
  const [pasteFlag] = useState(() => new PastePromptFlag());
  return {
    topBar: <NoteTopBar workspace={store} session={session} />,
    editorPanel: <WorkspaceEditorPanel workspace={store} session={session} pasteFlag={pasteFlag} confirm={askInPage} />,
    inspectorPanels: <NoteInspectorPanels workspace={store} session={session} />,
  };
}
