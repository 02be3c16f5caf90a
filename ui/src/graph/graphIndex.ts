import type { GraphEdge, GraphNode, KnowledgeGraph } from './types';

/**
 * Integer positions for a graph's nodes and edge ends, so that the passes over a large graph
 * look each id up once and then work on typed arrays.
 */
export interface GraphIndex {
  /** Node id → position of its first node in the list. */
  indexOf: Map<string, number>;
  /** Position of each edge's source and target node, or -1 when that end is not a node. */
  source: Int32Array;
  target: Int32Array;
  nodeCount: number;
}

// Graphs are values: once built, their lists are never changed. Every view of one merged graph
// (a new filter, query, expanded node or path) can therefore share one index of it.
const cache = new WeakMap<readonly GraphNode[], WeakMap<readonly GraphEdge[], GraphIndex>>();

/** The index of a graph's lists, built once per pair of lists. */
export function indexGraph(nodes: readonly GraphNode[], edges: readonly GraphEdge[]): GraphIndex {
  let byEdges = cache.get(nodes);
  const cached = byEdges?.get(edges);
  // A list that grew or shrank since (which a value never does) gets a fresh index.
  if (cached && cached.source.length === edges.length && cached.nodeCount === nodes.length) return cached;
  const index = buildIndex(nodes, edges);
  if (!byEdges) cache.set(nodes, (byEdges = new WeakMap()));
  byEdges.set(edges, index);
  return index;
}

function buildIndex(nodes: readonly GraphNode[], edges: readonly GraphEdge[]): GraphIndex {
  const indexOf = new Map<string, number>();
  // Backwards, so that the first of several nodes with one id is the one that stays.
  for (let position = nodes.length - 1; position >= 0; position -= 1) indexOf.set(nodes[position].id, position);
  const source = new Int32Array(edges.length);
  const target = new Int32Array(edges.length);
  edges.forEach((edge, position) => {
    source[position] = indexOf.get(edge.source) ?? -1;
    target[position] = indexOf.get(edge.target) ?? -1;
  });
  return { indexOf, source, target, nodeCount: nodes.length };
}

/**
 * The degree of each node (aligned with the node list) over the graph's edges; a self loop
 * counts twice, and nodes that share an id share its degree.
 */
export function nodeDegrees(graph: KnowledgeGraph): Int32Array {
  const index = indexGraph(graph.nodes, graph.edges);
  const degrees = new Int32Array(graph.nodes.length);
  for (let edge = 0; edge < graph.edges.length; edge += 1) {
    if (index.source[edge] >= 0) degrees[index.source[edge]] += 1;
    if (index.target[edge] >= 0) degrees[index.target[edge]] += 1;
  }
  return spreadToDuplicates(graph.nodes, index.indexOf, degrees);
}

/** Gives every later node with an already used id the value of the first one. */
function spreadToDuplicates(nodes: readonly GraphNode[], indexOf: Map<string, number>, values: Int32Array): Int32Array {
  if (indexOf.size === nodes.length) return values;
  nodes.forEach((node, position) => {
    values[position] = values[indexOf.get(node.id)!];
  });
  return values;
}
