import { ArrowLeftRight } from 'lucide-react';
import type { Note } from '../../graph';
import { InspectorPanel } from './InspectorPanel';

export interface BacklinksPanelProps {
  backlinks: readonly Note[];
  onSelect: (noteId: string) => void;
}

/** The notes that link to the active note. */
export function BacklinksPanel({ backlinks, onSelect }: BacklinksPanelProps) {
  return (
    <InspectorPanel title="Backlinks" Icon={ArrowLeftRight}>
      {backlinks.length === 0 ? (
        <p className="panelEmpty">No notes link here yet.</p>
      ) : (
        <div className="pillList">
          {backlinks.map((note) => (
            <button key={note.id} type="button" className="pill pillButton" title={note.path} onClick={() => onSelect(note.id)}>
              {note.title}
            </button>
          ))}
        </div>
      )}
    </InspectorPanel>
  );
}
