import { ArrowUpRight } from 'lucide-react';
import type { OutgoingLink } from './inspectorData';
import { InspectorPanel } from './InspectorPanel';

export interface OutgoingPanelProps {
  links: readonly OutgoingLink[];
}

/** The wikilink targets of the active note; unresolved ones are marked. */
export function OutgoingPanel({ links }: OutgoingPanelProps) {
  return (
    <InspectorPanel title="Outgoing" Icon={ArrowUpRight} emptyText={links.length === 0 ? 'No outgoing links.' : null}>
      <div className="pillList">
        {links.map(({ target, unresolved }) =>
          unresolved ? (
            <span key={target} className="pill pillWarn" title="Unresolved — no note with this title">
              {target} · ?
            </span>
          ) : (
            <span key={target} className="pill">
              {target}
            </span>
          ),
        )}
      </div>
    </InspectorPanel>
  );
}
