import { useSyncExternalStore } from 'react';
import type { EditorSession } from './EditorSession';
import { useEditorWorkspace, type EditorWorkspace } from './editorWorkspace';
import type { EditorMode } from './outlineNavigation';
import { TopBar } from './TopBar';

export interface NoteTopBarProps {
  workspace: EditorWorkspace;
  session: EditorSession;
}

/** The top bar bound to the workspace's active note and the editor session. */
export function NoteTopBar({ workspace, session }: NoteTopBarProps) {
  const state = useEditorWorkspace(workspace);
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
      note={workspace.activeNote()}
      renaming={state.renaming}
      onStartRename={() => workspace.startRename()}
      onCommitRename={(text) => void workspace.notesOps.commitRename(text)}
      onCancelRename={() => workspace.notesOps.cancelRename()}
      onDelete={() => void workspace.deleteActiveNote()}
      kind={kind}
      onToggleCodeEditor={toggleCodeEditor}
      toolsShown={toolsShown}
      onToggleTools={() => session.toggleTools()}
      mode={state.prefs.editorMode}
      onChooseMode={chooseMode}
    />
  );
}
