import type { GraphEdge, GraphNode, KnowledgeGraph } from './types';

/**
 * Integer positions for a graph's nodes and edge ends, so that the passes over a large graph
 * look each id up once and then work on typed arrays.
 */
export interface GraphIndex {
  nodeCount: number;
  /**
   * Position of each edge's source and target node (the first node with that id). An end that
   * names no node holds -1 - k, where k is the id's place in `missingIds`.
   */
  source: Int32Array;
  target: Int32Array;
  /** Ids that edges name and no node carries. */
  missingIds: readonly string[];
  /** Each node's position of the first node with its id; null when no id repeats. */
  firstPosition: Int32Array | null;
  /**
   * The ids' prefixes up to their first ":" ("note:", "symbol:", ...), or a set that holds them;
   * null when an id has none. Asked for only when merging, so made when first asked.
   */
  idPrefixes(): ReadonlySet<string> | null;
  /** Position of the first node with the id, or -1. */
  positionOf(id: string): number;
}

// Graphs are values: once built, their lists are never changed. Every view of one merged graph
// (a new filter, query, expanded node or path) can therefore share one index of it. A builder
// that already knows the positions leaves the index here, or a way to make it when first asked.
type Entry = GraphIndex | (() => GraphIndex);
const cache = new WeakMap<readonly GraphNode[], WeakMap<readonly GraphEdge[], Entry>>();

/** The index of a graph's lists, built once per pair of lists. */
export function indexGraph(nodes: readonly GraphNode[], edges: readonly GraphEdge[]): GraphIndex {
  const byEdges = cache.get(nodes);
  let entry = byEdges?.get(edges);
  if (typeof entry === 'function') {
    entry = entry();
    byEdges!.set(edges, entry);
  }
  // A list that grew or shrank since (which a value never does) gets a fresh index.
  if (entry && entry.source.length === edges.length && entry.nodeCount === nodes.length) return entry;
  const index = indexFromIds(nodes, edges);
  rememberIndex({ nodes: nodes as GraphNode[], edges: edges as GraphEdge[] }, index);
  return index;
}

/** Keeps the index of a graph whose builder knows it, or knows how to derive it cheaply. */
export function rememberIndex(graph: KnowledgeGraph, index: GraphIndex | (() => GraphIndex)): void {
  let byEdges = cache.get(graph.nodes);
  if (!byEdges) cache.set(graph.nodes, (byEdges = new WeakMap()));
  byEdges.set(graph.edges, index);
}

/** An index made from scratch: every edge end looked up among the node ids. */
export function indexFromIds(nodes: readonly GraphNode[], edges: readonly GraphEdge[]): GraphIndex {
  const positions = new Map<string, number>();
  // Backwards, so that the first of several nodes with one id is the one that stays.
  for (let position = nodes.length - 1; position >= 0; position -= 1) positions.set(nodes[position].id, position);
  const missing = new MissingIds();
  const source = new Int32Array(edges.length);
  const target = new Int32Array(edges.length);
  for (let edge = 0; edge < edges.length; edge += 1) {
    source[edge] = positions.get(edges[edge].source) ?? missing.code(edges[edge].source);
    target[edge] = positions.get(edges[edge].target) ?? missing.code(edges[edge].target);
  }
  return {
    nodeCount: nodes.length,
    source,
    target,
    missingIds: missing.ids,
    firstPosition: positions.size === nodes.length ? null : firstPositions(nodes, positions),
    idPrefixes: once(() => prefixesOf(nodes)),
    positionOf: (id) => positions.get(id) ?? -1,
  };
}

/** Numbers the ids that name no node, in order of first appearance, after any known ones. */
export class MissingIds {
  readonly ids: string[];
  private numbers: Map<string, number> | null = null;

  constructor(known: readonly string[] = []) {
    this.ids = [...known];
  }

  /** The end code of a missing id: -1 - its number. */
  code(id: string): number {
    this.numbers ??= new Map(this.ids.map((known, number) => [known, number]));
    let number = this.numbers.get(id);
    if (number === undefined) {
      number = this.ids.push(id) - 1;
      this.numbers.set(id, number);
    }
    return -1 - number;
  }
}

/** A function that computes its value on the first call and returns it ever after. */
function once<T>(compute: () => T): () => T {
  let computed = false;
  let value: T;
  return () => {
    if (!computed) {
      value = compute();
      computed = true;
    }
    return value;
  };
}

function firstPositions(nodes: readonly GraphNode[], positions: Map<string, number>): Int32Array {
  const first = new Int32Array(nodes.length);
  for (let position = 0; position < nodes.length; position += 1) first[position] = positions.get(nodes[position].id)!;
  return first;
}

/** The distinct id prefixes; nodes of one kind come in runs, so most ids only need one test. */
function prefixesOf(nodes: readonly GraphNode[]): Set<string> | null {
  const prefixes = new Set<string>();
  let current: string | null = null;
  for (const node of nodes) {
    if (current !== null && node.id.startsWith(current)) continue;
    const colon = node.id.indexOf(':');
    if (colon < 0) return null;
    current = node.id.slice(0, colon + 1);
    prefixes.add(current);
  }
  return prefixes;
}

/**
 * The degree of each node (aligned with the node list) over the graph's edges; a self loop
 * counts twice, and nodes that share an id share its degree.
 */
export function nodeDegrees(graph: KnowledgeGraph): Int32Array {
  const { source, target, firstPosition } = indexGraph(graph.nodes, graph.edges);
  const degrees = new Int32Array(graph.nodes.length);
  for (let edge = 0; edge < source.length; edge += 1) {
    if (source[edge] >= 0) degrees[source[edge]] += 1;
    if (target[edge] >= 0) degrees[target[edge]] += 1;
  }
  if (firstPosition) {
    for (let position = 0; position < degrees.length; position += 1) degrees[position] = degrees[firstPosition[position]];
  }
  return degrees;
}
