import { ListTree } from 'lucide-react';
import type { OutlineEntry } from '../../graph';
import { InspectorPanel } from './InspectorPanel';

export interface OutlinePanelProps {
  entries: readonly OutlineEntry[];
  onChoose: (entry: OutlineEntry) => void;
}

/** The note's headings; choosing one goes to it. */
export function OutlinePanel({ entries, onChoose }: OutlinePanelProps) {
  return (
    <InspectorPanel title="Outline" Icon={ListTree} emptyText={entries.length === 0 ? 'No headings in this note.' : null}>
      <nav className="outlineList" aria-label="Document outline">
        {entries.map((entry) => (
          <button
            key={`${entry.line}:${entry.slug}`}
            type="button"
            className="outlineRow"
            style={{ paddingLeft: 8 + 12 * (entry.depth - 1) }}
            title={`Line ${entry.line}`}
            onClick={() => onChoose(entry)}
          >
            {entry.label}
          </button>
        ))}
      </nav>
    </InspectorPanel>
  );
}
