// Where the editor's parts plug into the shell's layout: the top bar, the editor panel and
// the inspector panels, sharing one editor session per window.

import { useEffect, useState, type ReactNode } from 'react';
import { EditorSession, NoteTopBar } from './editor';
import { WorkspaceEditorPanel } from './editor/WorkspaceEditorPanel';
import { PastePromptFlag } from './paste/PastePromptFlag';
import { NoteInspectorPanels } from './inspector';
import { EditorFocusTarget, editorLinking } from './linking/editorLinking';
import type { WorkspaceStore } from './store';
import { useWorkspace } from './useWorkspace';
import { dialogOpen } from './useShortcuts';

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
  const [linking] = useState(() => {
    const focusTarget = new EditorFocusTarget();
    return { focusTarget, extension: editorLinking(store, focusTarget) };
  });
  const focusRequest = useWorkspace((state) => state.editorFocus);
  // A frame later, once the editor shows the note (and exists, after a switch from the preview).
  // A dialog opened within that frame (Ctrl+O right after choosing a note) keeps the focus.
  useEffect(() => {
    if (focusRequest.serial === 0) return;
    const frame = requestAnimationFrame(() => {
      if (!dialogOpen(store)) linking.focusTarget.focus(focusRequest.atEnd);
    });
    return () => cancelAnimationFrame(frame);
  }, [focusRequest, linking, store]);
  return {
    topBar: <NoteTopBar workspace={store} session={session} />,
    editorPanel: (
      <WorkspaceEditorPanel
        workspace={store}
        session={session}
        pasteFlag={pasteFlag}
        confirm={askInPage}
        extraExtensions={linking.extension}
      />
    ),
    inspectorPanels: <NoteInspectorPanels workspace={store} session={session} />,
  };
}
