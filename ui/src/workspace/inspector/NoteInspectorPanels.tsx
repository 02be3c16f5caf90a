import { useCallback, useMemo } from 'react';
import type { OutlineEntry } from '../../graph';
import type { EditorSession } from '../editor/EditorSession';
import type { EditorWorkspace } from '../editor/editorWorkspace';
import { useSettledRead } from '../useSettledValue';
import { BacklinksPanel } from './BacklinksPanel';
import { inspectorData } from './inspectorData';
import { OutgoingPanel } from './OutgoingPanel';
import { OutlinePanel } from './OutlinePanel';
import { TagsPanel } from './TagsPanel';

export interface NoteInspectorPanelsProps {
  workspace: EditorWorkspace;
  session: EditorSession;
}

/**
 * The Outline, Backlinks, Outgoing and Tags panels of the active note. They follow the notes
 * once typing pauses (at once for another note or a new title): reading a long note's headings,
 * links and tags, and every note's links to it, on each key would hold up the key's frame.
 */
export function NoteInspectorPanels({ workspace, session }: NoteInspectorPanelsProps) {
  const settled = useSettledRead(workspace, readInspected, inspectedIdentity);
  const data = useMemo(() => inspectorData(settled.notes, settled.active), [settled]);
  const chooseEntry = useCallback(
    (entry: OutlineEntry) =>
      session.navigateOutline(entry, { mode: workspace.getState().prefs.editorMode, setMode: (mode) => workspace.setEditorMode(mode) }),
    [session, workspace],
  );
  const selectNote = useCallback((id: string) => workspace.selectNote(id), [workspace]);
  // Each panel renders again only when what it shows changed, not on every key: the backlinks
  // stay the same array while no linking note changed, and may list hundreds of notes.
  const outline = useMemo(() => <OutlinePanel entries={data.outline} onChoose={chooseEntry} />, [data.outline, chooseEntry]);
  const backlinks = useMemo(() => <BacklinksPanel backlinks={data.backlinks} onSelect={selectNote} />, [data.backlinks, selectNote]);
  const outgoing = useMemo(() => <OutgoingPanel links={data.outgoing} />, [data.outgoing]);
  const tags = useMemo(() => <TagsPanel tags={data.tags} />, [data.tags]);
  return (
    <>
      {outline}
      {backlinks}
      {outgoing}
      {tags}
    </>
  );
}

function readInspected(workspace: EditorWorkspace) {
  return { notes: workspace.getState().notes, active: workspace.activeNote() };
}

function inspectedIdentity({ active }: ReturnType<typeof readInspected>) {
  return active && `${active.id}\n${active.title}`;
}
