// Where the editor's parts plug into the shell's layout: the top bar, the editor panel and
// the inspector panels, sharing one editor session per window.

import { useState, type ReactNode } from 'react';
import { EditorSession, NoteEditorPanel, NoteTopBar } from './editor';
import { NoteInspectorPanels } from './inspector';
import type { WorkspaceStore } from './store';

export interface WorkspacePanels {
  topBar: ReactNode;
  editorPanel: ReactNode;
  inspectorPanels: ReactNode;
}

/** The panels the shell places in its grid, bound to the store. */
export function useWorkspacePanels(store: WorkspaceStore): WorkspacePanels {
  const [session] = useState(() => new EditorSession());
  return {
    topBar: <NoteTopBar workspace={store} session={session} />,
    editorPanel: <NoteEditorPanel workspace={store} session={session} />,
    inspectorPanels: <NoteInspectorPanels workspace={store} session={session} />,
  };
}
