import { communityKey, graphStats, rankHubs, type GraphStats } from './analysis';
import { capDrawGraph } from './drawCap';
import { filterWithDegrees } from './filter';
import { nodeDegrees, type IndexedGraph } from './graphIndex';
import { localNeighbourhood } from './neighbourhood';
import { findPath, MAX_PATH_EDGES, type PathResult } from './path';
import { selectSubgraph } from './subgraph';
import type { EdgeType, GraphNode, KnowledgeGraph, NodeType, Provenance } from './types';

export type GraphMode = 'local' | 'global';
export type OriginFilter = 'all' | 'notes' | 'repo';

/** What the graph panel wants to see. */
export interface GraphViewRequest {
  graphMode: GraphMode;
  /** `note:` + the id of the note open in the editor. */
  activeNodeId?: string | null;
  graphDepth: number;
  graphQuery: string;
  graphNodeType: 'all' | NodeType;
  graphEdgeType: 'all' | EdgeType;
  graphProvenance: 'all' | Provenance;
  graphOrigin: OriginFilter;
  hiddenCommunities: string[];
  expandedNodeIds: string[];
  /** True when the attached source root has more than 1000 file records. */
  shouldScale: boolean;
  pathSourceId: string;
  pathTargetId: string;
}

export interface GraphViewResult {
  /** After the local neighbourhood and the filters. */
  filtered: KnowledgeGraph;
  /** `filtered` without hidden communities. */
  visible: KnowledgeGraph;
  draw: KnowledgeGraph;
  /** Each drawn node's degree in `draw` (aligned with its nodes); nodes that share an id share it. */
  drawDegrees: Int32Array;
  overflowByNodeId: Record<string, number>;
  capped: boolean;
  drawStats: GraphStats;
  hubs: GraphNode[];
  path: PathResult | null;
}

export const HUB_COUNT = 6;

function allowedOrigins(origin: string): string[] {
  if (origin === 'notes') return ['vault'];
  if (origin === 'repo') return ['repo'];
  return ['all'];
}

/** The view of the merged graph that a request describes. */
export function computeGraphView(graph: IndexedGraph, request: GraphViewRequest): GraphViewResult {
  const start =
    request.graphMode === 'local' && request.activeNodeId
      ? localNeighbourhood(graph, request.activeNodeId, request.graphDepth)
      : graph;
  const { graph: filtered, degrees: filteredDegrees } = filterWithDegrees(start, {
    query: request.graphQuery,
    nodeTypes: [request.graphNodeType],
    edgeTypes: [request.graphEdgeType],
    provenances: [request.graphProvenance],
    origins: allowedOrigins(request.graphOrigin),
  });
  const visible = withoutHiddenCommunities(filtered, request.hiddenCommunities);
  const { draw, overflowByNodeId, capped } = capDrawGraph(
    visible,
    request.expandedNodeIds,
    request.shouldScale,
    request.activeNodeId,
  );
  const { pathSourceId, pathTargetId } = request;
  const path =
    pathSourceId && pathTargetId && pathSourceId !== pathTargetId
      ? findPath(visible, pathSourceId, pathTargetId, MAX_PATH_EDGES)
      : null;
  // In the common case nothing is hidden or capped, and the filter already counted the degrees.
  // The filter counted the degrees already; they are the drawn graph's too unless nodes share an id.
  const drawDegrees = draw === filtered && graph.index.firstPosition === null ? filteredDegrees : nodeDegrees(draw);
  const hubs = rankHubs(draw.nodes, draw === filtered ? filteredDegrees : drawDegrees, HUB_COUNT);
  return { filtered, visible, draw, drawDegrees, overflowByNodeId, capped, drawStats: graphStats(draw), hubs, path };
}

function withoutHiddenCommunities(graph: IndexedGraph, hidden: readonly string[]): IndexedGraph {
  if (hidden.length === 0) return graph;
  const hiddenKeys = new Set(hidden);
  const { source, target, firstPosition } = graph.index;
  const nodeKept = new Uint8Array(graph.nodes.length);
  for (let position = 0; position < nodeKept.length; position += 1) {
    if (!hiddenKeys.has(communityKey(graph.nodes[position]))) nodeKept[position] = 1;
  }
  // An edge stays while some node with each end's id stays (ends are at an id's first node).
  let idKept = nodeKept;
  if (firstPosition !== null) {
    idKept = new Uint8Array(nodeKept.length);
    for (let position = 0; position < nodeKept.length; position += 1) idKept[firstPosition[position]] |= nodeKept[position];
  }
  const edgeKept = new Uint8Array(graph.edges.length);
  for (let edge = 0; edge < edgeKept.length; edge += 1) {
    if (source[edge] >= 0 && target[edge] >= 0 && idKept[source[edge]] === 1 && idKept[target[edge]] === 1) edgeKept[edge] = 1;
  }
  return selectSubgraph(graph, nodeKept, edgeKept).graph;
}
