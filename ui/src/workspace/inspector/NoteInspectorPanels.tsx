import { useMemo } from 'react';
import type { OutlineEntry } from '../../graph';
import type { EditorSession } from '../editor/EditorSession';
import { useEditorWorkspace, type EditorWorkspace } from '../editor/editorWorkspace';
import { BacklinksPanel } from './BacklinksPanel';
import { inspectorData } from './inspectorData';
import { OutgoingPanel } from './OutgoingPanel';
import { OutlinePanel } from './OutlinePanel';
import { TagsPanel } from './TagsPanel';

export interface NoteInspectorPanelsProps {
  workspace: EditorWorkspace;
  session: EditorSession;
}

/** The Outline, Backlinks, Outgoing and Tags panels of the active note. */
export function NoteInspectorPanels({ workspace, session }: NoteInspectorPanelsProps) {
  const state = useEditorWorkspace(workspace);
  const active = workspace.activeNote();
  const data = useMemo(() => inspectorData(state.notes, active), [state.notes, active]);
  const chooseEntry = (entry: OutlineEntry) =>
    session.navigateOutline(entry, { mode: state.prefs.editorMode, setMode: (mode) => workspace.setEditorMode(mode) });
  return (
    <>
      <OutlinePanel entries={data.outline} onChoose={chooseEntry} />
      <BacklinksPanel backlinks={data.backlinks} onSelect={(id) => workspace.selectNote(id)} />
      <OutgoingPanel links={data.outgoing} />
      <TagsPanel tags={data.tags} />
    </>
  );
}
