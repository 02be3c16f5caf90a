import { Waypoints } from 'lucide-react';
import { useStore, useWorkspace } from './useWorkspace';

/** The inspector's graph card: the graph's size and the way into the graph panel. */
export function GraphCard() {
  const store = useStore();
  const counts = useWorkspace((state) => state.graphCounts);
  return (
    <section className="graphCard">
      <div className="graphCardHeader">
        <Waypoints size={15} aria-hidden="true" />
        <h2>Knowledge graph</h2>
      </div>
      <p className="graphCardCounts">
        {counts ? `${counts.total.toLocaleString()} nodes indexed` : 'Open the graph to explore links between notes and code.'}
      </p>
      <button type="button" className="secondaryButton" onClick={() => store.setGraphOpen(true)}>
        Open graph
      </button>
    </section>
  );
}
