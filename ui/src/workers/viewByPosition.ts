import type { GraphEdge, GraphNode, GraphViewResult, KnowledgeGraph } from '../graph';

/** A graph told as the positions of its nodes and edges in the graph both sides hold. */
interface GraphByPosition {
  nodes: Int32Array;
  edges: Int32Array;
}

/**
 * A view told by position: every node and edge of it is one of the graph's own, which the page
 * holds too (it sent them), so only positions travel. Copying a whole-graph view of a
 * 20,000-note vault back as objects held the page for about a hundred milliseconds.
 */
export interface ViewByPosition {
  /** The view's graphs, each once; `filtered`, `visible` and `draw` are places in it. */
  graphs: GraphByPosition[];
  filtered: number;
  visible: number;
  draw: number;
  hubs: Int32Array;
  path: { found: boolean; nodes: Int32Array; edges: Int32Array } | null;
  drawDegrees: Int32Array;
  overflowByNodeId: Record<string, number>;
  capped: boolean;
  drawStats: GraphViewResult['drawStats'];
}

/** Where each node and edge object of a graph stands in its lists. */
export interface GraphPositions {
  nodes: Map<GraphNode, number>;
  edges: Map<GraphEdge, number>;
}

export function graphPositions(graph: KnowledgeGraph): GraphPositions {
  const nodes = new Map<GraphNode, number>();
  const edges = new Map<GraphEdge, number>();
  graph.nodes.forEach((node, position) => nodes.set(node, position));
  graph.edges.forEach((edge, position) => edges.set(edge, position));
  return { nodes, edges };
}

/** The view by position; null when some node or edge of it is not the graph's own object. */
export function encodeView(view: GraphViewResult, positions: GraphPositions): ViewByPosition | null {
  const missing = Symbol('missing');
  const place = <T>(items: readonly T[], of: Map<T, number>): Int32Array => {
    const found = new Int32Array(items.length);
    for (let i = 0; i < items.length; i += 1) {
      const position = of.get(items[i]);
      if (position === undefined) throw missing;
      found[i] = position;
    }
    return found;
  };
  const graphs: GraphByPosition[] = [];
  const seen = new Map<KnowledgeGraph, number>();
  const graphPlace = (graph: KnowledgeGraph): number => {
    let at = seen.get(graph);
    if (at === undefined) {
      at = graphs.push({ nodes: place(graph.nodes, positions.nodes), edges: place(graph.edges, positions.edges) }) - 1;
      seen.set(graph, at);
    }
    return at;
  };
  try {
    const { path } = view;
    return {
      graphs,
      filtered: graphPlace(view.filtered),
      visible: graphPlace(view.visible),
      draw: graphPlace(view.draw),
      hubs: place(view.hubs, positions.nodes),
      path: path && { found: path.found, nodes: place(path.nodes, positions.nodes), edges: place(path.edges, positions.edges) },
      drawDegrees: view.drawDegrees,
      overflowByNodeId: view.overflowByNodeId,
      capped: view.capped,
      drawStats: view.drawStats,
    };
  } catch (error) {
    if (error === missing) return null;
    throw error;
  }
}

/** The view with the graph's own objects in place of the positions. */
export function decodeView(encoded: ViewByPosition, graph: KnowledgeGraph): GraphViewResult {
  const pick = <T>(items: readonly T[], positions: Int32Array): T[] => {
    const picked = new Array<T>(positions.length);
    for (let i = 0; i < positions.length; i += 1) {
      const item = items[positions[i]];
      if (item === undefined) throw new Error('graph view names a position the graph does not have');
      picked[i] = item;
    }
    return picked;
  };
  const graphs = encoded.graphs.map((part) => ({ nodes: pick(graph.nodes, part.nodes), edges: pick(graph.edges, part.edges) }));
  const { path } = encoded;
  return {
    filtered: graphs[encoded.filtered],
    visible: graphs[encoded.visible],
    draw: graphs[encoded.draw],
    drawDegrees: encoded.drawDegrees,
    overflowByNodeId: encoded.overflowByNodeId,
    capped: encoded.capped,
    drawStats: encoded.drawStats,
    hubs: pick(graph.nodes, encoded.hubs),
    path: path && { found: path.found, nodes: pick(graph.nodes, path.nodes), edges: pick(graph.edges, path.edges) },
  };
}
