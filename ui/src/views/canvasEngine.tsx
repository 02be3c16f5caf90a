// The 2D engine the panel draws with. It is built in its own folder; until it is part of this
// tree, the panel shows a note in its place.

import type { GraphEngineProps } from './engineProps';

export function CanvasGraphNetwork(props: GraphEngineProps) {
  return (
    <div className="graphEngineMessage" role="status">
      The 2D engine is not part of this build; {props.graph.nodes.length} nodes are in view.
    </div>
  );
}
