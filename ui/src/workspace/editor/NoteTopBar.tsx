import { useSyncExternalStore } from 'react';
import type { EditorSession } from './EditorSession';
import { useWorkspaceValues, type EditorWorkspace } from './editorWorkspace';
import type { EditorMode } from './outlineNavigation';
import { TopBar } from './TopBar';

export interface NoteTopBarProps {
  workspace: EditorWorkspace;
  session: EditorSession;
}

/** The top bar bound to the workspace's active note and the editor session. */
export function NoteTopBar({ workspace, session }: NoteTopBarProps) {
  // The title and path only: the top bar does not render again for a key typed into the note.
  const shown = useWorkspaceValues(workspace, readTopBar);
  const { kind, toolsShown } = useSyncExternalStore(session.subscribe, session.getState);
  const chooseMode = (mode: EditorMode) => {
    session.modeChosen(mode);
    workspace.setEditorMode(mode);
  };
  const toggleCodeEditor = () => {
    if (kind === 'code') return session.setKind('markdown');
    session.setKind('code');
    workspace.setEditorMode('edit');
  };
  return (
    <TopBar
      note={shown.hasNote ? shown : null}
      renaming={shown.renaming}
      onStartRename={() => workspace.startRename()}
      onCommitRename={(text) => void workspace.notesOps.commitRename(text)}
      onCancelRename={() => workspace.notesOps.cancelRename()}
      onDelete={() => void workspace.deleteActiveNote()}
      kind={kind}
      onToggleCodeEditor={toggleCodeEditor}
      toolsShown={toolsShown}
      onToggleTools={() => session.toggleTools()}
      mode={shown.mode}
      onChooseMode={chooseMode}
    />
  );
}

function readTopBar(workspace: EditorWorkspace) {
  const note = workspace.activeNote();
  const { renaming, prefs } = workspace.getState();
  return { hasNote: note !== null, path: note?.path ?? '', title: note?.title ?? '', renaming, mode: prefs.editorMode };
}
