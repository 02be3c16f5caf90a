import { useMemo, useState, type ReactNode } from 'react';
import type { GraphEdge } from '../graph';
import {
  communityLegend,
  connectionsOf,
  hubPathText,
  inspectedEdge,
  inspectedNode,
  MAX_CONNECTIONS,
  NO_CONNECTIONS_TEXT,
  NO_SELECTION_TEXT,
  nodePathText,
  overflowText,
  pathText,
  type DrawnGraph,
} from './explainModel';
import { useGraphPanel, useGraphSlice } from './useGraphSlice';

function Row({ name, value }: { name: string; value: string }) {
  return (
    <div className="graphDetailRow">
      <dt>{name}</dt>
      <dd>{value}</dd>
    </div>
  );
}

/** The edge or node being inspected, with its source-backed facts. */
function Inspected() {
  const state = useGraphPanel((s) => s);
  const edge = inspectedEdge(state.drawn, state.selection.selectedEdgeId);
  const node = edge ? null : inspectedNode(state.drawn, state.selection.selectedNodeId, state.activeNodeId);
  if (edge) {
    return (
      <div className="graphInspected">
        <h3>{edge.type}</h3>
        <dl>
          <Row name="Provenance" value={edge.provenance} />
          <Row name="Confidence" value={String(edge.confidence)} />
          <Row name="Source" value={edge.sourcePath ?? ''} />
        </dl>
      </div>
    );
  }
  if (!node) return <p className="graphDetailsEmpty">{NO_SELECTION_TEXT}</p>;
  const overflow = overflowText(state.view, node.id);
  return (
    <div className="graphInspected">
      <h3>{node.label}</h3>
      <dl>
        <Row name="Type" value={node.type} />
        <Row name="Path" value={nodePathText(node)} />
        <Row name="Degree" value={String(node.degree)} />
      </dl>
      {overflow && <p className="graphOverflow">{overflow}</p>}
    </div>
  );
}

/**
 * Above this many drawn nodes a path select holds its options only while the user is in it: a
 * select lays out every option's text whenever the list changes, and two lists of 20,000 labels
 * held the page for seconds on each new view of a large graph.
 */
export const PATH_OPTIONS_ON_DEMAND = 1000;

function PathEndSelect({ label, value, nodes, onChange }: { label: string; value: string; nodes: DrawnGraph['nodes']; onChange: (id: string) => void }) {
  const [active, setActive] = useState(false);
  const listed = active || nodes.length <= PATH_OPTIONS_ON_DEMAND ? nodes : nodes.filter((node) => node.id === value);
  const options: ReactNode = listed.map((node) => (
    <option key={node.id} value={node.id}>
      {node.label}
    </option>
  ));
  return (
    <label>
      <span>{label}</span>
      <select
        value={value}
        onPointerDown={() => setActive(true)}
        onFocus={() => setActive(true)}
        onBlur={() => setActive(false)}
        onChange={(event) => onChange(event.target.value)}
      >
        <option value="" />
        {options}
      </select>
    </label>
  );
}

function PathFinder() {
  const slice = useGraphSlice();
  const nodes = useGraphPanel((s) => s.drawn.nodes);
  const view = useGraphPanel((s) => s.view);
  const { pathSourceId, pathTargetId } = useGraphPanel((s) => s.selection);
  const result = pathText(view);
  return (
    <section className="pathFinder" aria-label="Path">
      <h4>Path</h4>
      <PathEndSelect label="From" value={pathSourceId} nodes={nodes} onChange={(source) => slice.setPathEnds({ source })} />
      <PathEndSelect label="To" value={pathTargetId} nodes={nodes} onChange={(target) => slice.setPathEnds({ target })} />
      <p className={result.found ? 'pathResult' : 'pathHint'}>{result.text}</p>
    </section>
  );
}

function Hubs({ inspectedId }: { inspectedId: string | null }) {
  const slice = useGraphSlice();
  const hubs = useGraphPanel((s) => s.view?.hubs ?? []);
  return (
    <section aria-label="Hubs">
      <h4>Hubs</h4>
      {hubs.map((hub) => (
        <button key={hub.id} type="button" className={`connectionRow${hub.id === inspectedId ? ' active' : ''}`} onClick={() => slice.chooseHub(hub.id)}>
          <strong>{hub.label}</strong>
          <span>
            {hub.type} · {hubPathText(hub)}
          </span>
        </button>
      ))}
    </section>
  );
}

function Communities() {
  const slice = useGraphSlice();
  const filtered = useGraphPanel((s) => s.view?.filtered ?? null);
  const hidden = useGraphPanel((s) => s.selection.hiddenCommunities);
  const legend = useMemo(() => (filtered ? communityLegend(filtered) : []), [filtered]);
  const anyHidden = hidden.length > 0;
  return (
    <section className="communityLegend" aria-label="Communities">
      <div className="communityLegendHeader">
        <h4>Communities</h4>
        <button type="button" className="textButton" onClick={() => slice.setHiddenCommunities(anyHidden ? [] : legend.map((entry) => entry.key))}>
          {anyHidden ? 'Show all' : 'Hide all'}
        </button>
      </div>
      {legend.map((entry) => {
        const isHidden = hidden.includes(entry.key);
        return (
          <label key={entry.key} className={`communityRow${isHidden ? ' dimmed' : ''}`}>
            <input type="checkbox" checked={!isHidden} onChange={() => slice.toggleCommunity(entry.key)} />
            <span className="communityLabel">{entry.label}</span>
            <span className="communityCount">{entry.count.toLocaleString()}</span>
          </label>
        );
      })}
    </section>
  );
}

function Connections({ connections, inspectedEdgeId }: { connections: GraphEdge[]; inspectedEdgeId: string | null }) {
  const slice = useGraphSlice();
  return (
    <section aria-label="Connections">
      <h4>Connections</h4>
      {connections.length === 0 && <p className="graphDetailsEmpty">{NO_CONNECTIONS_TEXT}</p>}
      {connections.slice(0, MAX_CONNECTIONS).map((edge) => (
        <button key={edge.id} type="button" className={`connectionRow${edge.id === inspectedEdgeId ? ' active' : ''}`} onClick={() => slice.selectEdge(edge)}>
          <strong>{edge.type}</strong>
          <span>
            {edge.provenance} · {edge.sourcePath ?? ''}
          </span>
        </button>
      ))}
    </section>
  );
}

/** The details column: what is inspected, the path finder, hubs, communities and connections. */
export function GraphExplain() {
  const drawn = useGraphPanel((s) => s.drawn);
  const selection = useGraphPanel((s) => s.selection);
  const activeNodeId = useGraphPanel((s) => s.activeNodeId);
  const node = inspectedNode(drawn, selection.selectedNodeId, activeNodeId);
  const edge = inspectedEdge(drawn, selection.selectedEdgeId);
  return (
    <aside className="graphDetails" aria-label="Explain">
      <div className="modalEyebrow">Explain</div>
      <Inspected />
      <PathFinder />
      <Hubs inspectedId={node?.id ?? null} />
      <Communities />
      <Connections connections={connectionsOf(drawn, node?.id ?? null)} inspectedEdgeId={edge?.id ?? null} />
    </aside>
  );
}
