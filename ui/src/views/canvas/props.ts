// What the panel hands to a graph view (the 2D engine and the 3D view take the same inputs).

import type { GraphEdge, GraphNode, KnowledgeGraph } from '../../graph';
import type { LayoutPosition, LayoutPositions } from './savedLayout';

export interface GraphNetworkProps {
  /** The draw graph. */
  graph: KnowledgeGraph;
  /** The open note's node id. */
  activeNodeId?: string | null;
  selectedNodeId?: string | null;
  selectedEdgeId?: string | null;
  /** The nodes and edges of the current path. */
  highlightedNodeIds?: ReadonlySet<string>;
  highlightedEdgeIds?: ReadonlySet<string>;
  showLabels?: boolean;
  /** Each increase asks for a fit. */
  fitRequest?: number;
  /** The saved layout's positions; read only when the graph changes. */
  layoutPositions?: LayoutPositions | null;
  /** Positions of the settled layout, node id → position. */
  onLayoutCommit?: (positions: Map<string, LayoutPosition>) => void;
  onSelectNode?: (node: GraphNode) => void;
  onSelectEdge?: (edge: GraphEdge) => void;
  onBackgroundClick?: () => void;
}
