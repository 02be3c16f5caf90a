import { buildAdjacency, type Adjacency } from './adjacency';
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

/**
 * A graph and its index, which travel together. Graphs are values: once built, their lists are
 * never changed, so every view of one merged graph (a new filter, query, expanded node or path)
 * shares one index of it. The index, and the adjacency a path search walks, are made when
 * first asked for, by the builder's own means when it knows the positions already (a merge,
 * a part of a graph, the note graph), else by looking the ids up. Only the lists are data:
 * copying the graph to a worker or to disk carries them and leaves the index behind.
 */
export class IndexedGraph implements KnowledgeGraph {
  #index: GraphIndex | (() => GraphIndex);
  #adjacency: Adjacency | null = null;

  constructor(
    readonly nodes: GraphNode[],
    readonly edges: GraphEdge[],
    index: GraphIndex | (() => GraphIndex) = () => indexFromIds(nodes, edges),
  ) {
    this.#index = index;
  }

  get index(): GraphIndex {
    if (typeof this.#index === 'function') this.#index = this.#index();
    return this.#index;
  }

  /** Both directions of every edge between two nodes, for walking the graph. */
  get adjacency(): Adjacency {
    this.#adjacency ??= buildAdjacency(this.index);
    return this.#adjacency;
  }
}

/** A graph from elsewhere (a worker, a file, a test), indexed when first asked. */
export function indexed(graph: KnowledgeGraph): IndexedGraph {
  return new IndexedGraph(graph.nodes, graph.edges);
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
export function nodeDegrees(graph: IndexedGraph): Int32Array {
  const { source, target, firstPosition } = graph.index;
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
