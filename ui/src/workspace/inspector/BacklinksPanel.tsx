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
    <InspectorPanel title="Backlinks" Icon={ArrowLeftRight} emptyText={backlinks.length === 0 ? 'No notes link here yet.' : null}>
      <div className="pillList">
        {backlinks.map((note) => (
          <button key={note.id} type="button" className="pill pillButton" title={note.path} onClick={() => onSelect(note.id)}>
            {note.title}
          </button>
        ))}
      </div>
    </InspectorPanel>
  );
}
