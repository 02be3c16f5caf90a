// What the graph panel hands to either drawing engine (the 2D canvas and the 3D view take the
// same inputs and call back the same way).

import type { GraphEdge, GraphNode, KnowledgeGraph } from '../graph';
import type { LayoutPosition, LayoutPositions } from './canvas';

export type { LayoutPosition, LayoutPositions };

export interface GraphEngineProps {
  graph: KnowledgeGraph;
  activeNodeId: string | null;
  selectedNodeId: string | null;
  selectedEdgeId: string | null;
  highlightedNodeIds: ReadonlySet<string>;
  highlightedEdgeIds: ReadonlySet<string>;
  showLabels: boolean;
  /** Each increase asks for a fit. */
  fitRequest: number;
  layoutPositions: LayoutPositions | null;
  onLayoutCommit(positions: Map<string, LayoutPosition>): void;
  onSelectNode(node: GraphNode): void;
  onSelectEdge(edge: GraphEdge): void;
  onBackgroundClick(): void;
}
