import { Waypoints } from 'lucide-react';
import { originText } from '../views/explainModel';
import { useGraphPanel, useGraphSlice } from '../views/useGraphSlice';
import { useWorkspace } from './useWorkspace';

/** The inspector's graph card: the merged graph's size, its origin and the way into the graph panel. */
export function GraphCard() {
  const slice = useGraphSlice();
  const nodes = useGraphPanel((state) => state.merged.nodes.length);
  const edges = useGraphPanel((state) => state.merged.edges.length);
  const origin = useWorkspace((state) => state.prefs.graphOrigin);
  return (
    <section className="graphCard graphOpenPanel">
      <div className="graphCardHeader">
        <Waypoints size={15} aria-hidden="true" />
        <h2>Graph</h2>
        <span className="graphCardCounts">{nodes.toLocaleString()} nodes</span>
      </div>
      <button type="button" className="secondaryButton graphOpenButton" onClick={() => slice.open()}>
        Open graph
      </button>
      <p className="graphCardCounts">
        {edges.toLocaleString()} edges · {originText(origin)}
      </p>
    </section>
  );
}
