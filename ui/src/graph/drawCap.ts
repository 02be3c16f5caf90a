import { compareText } from './collation';
import type { GraphIndex, IndexedGraph } from './graphIndex';
import { nodeOrigin } from './graphModel';
import { selectSubgraph } from './subgraph';
import type { GraphNode, KnowledgeGraph } from './types';

export const DRAW_NODE_LIMIT = 1500;
export const DRAW_NEIGHBOUR_LIMIT = 80;

export interface DrawCap {
  draw: IndexedGraph;
  /** Expanded node id → number of its neighbour entries the cap left out. */
  overflowByNodeId: Record<string, number>;
  capped: boolean;
}

/**
 * Bounds what the views must simulate and draw for large source roots: at most 1500 nodes,
 * chosen by priority (active node, top folders, linked notes, packages, expanded nodes and their
 * best neighbours, then the best connected of the rest), and no `contains` edges.
 */
export function capDrawGraph(
  visible: IndexedGraph,
  expandedNodeIds: Iterable<string>,
  shouldScale: boolean,
  activeNodeId?: string | null,
): DrawCap {
  if (!shouldScale) return { draw: visible, overflowByNodeId: {}, capped: false };
  const { index } = visible;
  const working = new Uint8Array(visible.edges.length);
  for (let edge = 0; edge < working.length; edge += 1) if (visible.edges[edge].type !== 'contains') working[edge] = 1;
  const degrees = workingDegrees(index, working);
  const kept = new KeptSet(index);

  kept.admit(activeNodeId ?? '');
  for (const group of priorityGroups(visible.nodes, degrees)) kept.admitEach(group);
  const overflowByNodeId = admitExpanded(kept, visible, index, working, new Set(expandedNodeIds), degrees);
  admitBestConnected(kept, visible.nodes, degrees);

  const edgeKept = new Uint8Array(visible.edges.length);
  for (let edge = 0; edge < edgeKept.length; edge += 1) {
    if (working[edge] === 1 && kept.hasPosition(index.source[edge]) && kept.hasPosition(index.target[edge])) edgeKept[edge] = 1;
  }
  return { draw: selectSubgraph(visible, kept.flags, edgeKept).graph, overflowByNodeId, capped: true };
}

/** Each node's degree over the working (non-`contains`) edges, aligned with the node list. */
function workingDegrees(index: GraphIndex, working: Uint8Array): Int32Array {
  const degrees = new Int32Array(index.nodeCount);
  for (let edge = 0; edge < working.length; edge += 1) {
    if (working[edge] === 0) continue;
    if (index.source[edge] >= 0) degrees[index.source[edge]] += 1;
    if (index.target[edge] >= 0) degrees[index.target[edge]] += 1;
  }
  return degrees;
}

/** The nodes admitted to a capped view: non-empty visible node ids, at most the node limit. */
class KeptSet {
  /** 1 at each admitted node's position. */
  readonly flags: Uint8Array;
  private size = 0;

  constructor(private readonly index: GraphIndex) {
    this.flags = new Uint8Array(index.nodeCount);
  }

  get room(): number {
    return Math.max(0, DRAW_NODE_LIMIT - this.size);
  }

  hasPosition(position: number): boolean {
    return position >= 0 && this.flags[position] === 1;
  }

  admit(id: string): void {
    if (id !== '') this.admitPosition(this.index.positionOf(id));
  }

  admitPosition(position: number): void {
    if (position < 0 || this.size >= DRAW_NODE_LIMIT || this.flags[position] === 1) return;
    this.flags[position] = 1;
    this.size += 1;
  }

  /** Admits the nodes at these positions in order; a node stands for its id, so its id's first node is admitted. */
  admitEach(positions: readonly number[]): void {
    const { firstPosition } = this.index;
    for (let at = 0; at < positions.length && this.room > 0; at += 1) {
      this.admitPosition(firstPosition === null ? positions[at] : firstPosition[positions[at]]);
    }
  }
}

/** Top folders, then linked notes, then packages, each group in graph order. */
function priorityGroups(nodes: readonly GraphNode[], degrees: Int32Array): number[][] {
  const folders: number[] = [];
  const notes: number[] = [];
  const packages: number[] = [];
  for (let position = 0; position < nodes.length; position += 1) {
    const node = nodes[position];
    if (isTopFolder(node)) folders.push(position);
    else if (node.type === 'note' && degrees[position] > 0) notes.push(position);
    else if (node.type === 'package') packages.push(position);
  }
  return [folders, notes, packages];
}

/**
 * The source root and its top-level folders: the relative directory in the id is empty or has
 * no "/". (Folder paths are full paths, which always contain "/", so the path cannot tell.)
 */
function isTopFolder(node: GraphNode): boolean {
  return node.type === 'folder' && nodeOrigin(node) === 'repo' && !node.id.slice('folder:'.length).includes('/');
}

interface NeighbourEntry {
  id: string;
  /** The neighbour's node position, or below 0 when it is not a node. */
  position: number;
}

/** Admits each expanded node and its best 80 neighbour entries; returns what was left out. */
function admitExpanded(
  kept: KeptSet,
  visible: KnowledgeGraph,
  index: GraphIndex,
  working: Uint8Array,
  expanded: Set<string>,
  degrees: Int32Array,
): Record<string, number> {
  const overflow: Record<string, number> = {};
  if (expanded.size === 0) return overflow;
  const expandedIds = [...expanded];
  const lists = expandedIds.map((): NeighbourEntry[] => []);
  const listOf = expandedListsByEnd(index, expandedIds);
  // One entry per edge and end: a neighbour reached by two edges counts twice.
  for (let edge = 0; edge < working.length; edge += 1) {
    if (working[edge] === 0) continue;
    const from = index.source[edge];
    const to = index.target[edge];
    const fromList = listOf(from);
    const toList = listOf(to);
    if (fromList >= 0) lists[fromList].push({ id: visible.edges[edge].target, position: to });
    if (toList >= 0) lists[toList].push({ id: visible.edges[edge].source, position: from });
  }
  const degreeOf = (entry: NeighbourEntry) => (entry.position >= 0 ? degrees[entry.position] : 0);
  expandedIds.forEach((id, list) => {
    const entries = lists[list];
    kept.admit(id);
    entries.sort((a, b) => degreeOf(b) - degreeOf(a) || compareText(a.id, b.id));
    const allowance = Math.min(DRAW_NEIGHBOUR_LIMIT, kept.room);
    for (const entry of entries.slice(0, allowance)) kept.admitPosition(entry.position);
    if (entries.length > allowance) overflow[id] = entries.length - allowance;
  });
  return overflow;
}

/** For an edge end (a node position or a missing id's code), the expanded id's list it feeds, or -1. */
function expandedListsByEnd(index: GraphIndex, expandedIds: readonly string[]): (end: number) => number {
  const byPosition = new Int32Array(index.nodeCount).fill(-1);
  const byMissing = new Map<number, number>();
  expandedIds.forEach((id, list) => {
    const position = index.positionOf(id);
    const missing = position >= 0 ? -1 : index.missingIds.indexOf(id);
    if (position >= 0) byPosition[position] = list;
    else if (missing >= 0) byMissing.set(-1 - missing, list);
  });
  return (end) => (end >= 0 ? byPosition[end] : (byMissing.get(end) ?? -1));
}

/**
 * Fills the remaining room in order of degree (highest first), then label; symbols with fewer
 * than 2 drawn edges stay out. Only the degree where the room runs out needs sorting by label.
 */
function admitBestConnected(kept: KeptSet, nodes: readonly GraphNode[], degrees: Int32Array): void {
  for (const bucket of byDegree(nodes, degrees)) {
    if (kept.room === 0) return;
    const fresh: number[] = [];
    for (const position of bucket) if (!kept.hasPosition(position)) fresh.push(position);
    if (fresh.length > kept.room) fresh.sort((a, b) => compareText(nodes[a].label, nodes[b].label));
    for (const position of fresh) kept.admitPosition(position);
  }
}

/**
 * The positions of the nodes that may fill the room (all but symbols with fewer than 2 drawn
 * edges), one group per degree, highest first, graph order within a group: a counting sort.
 */
function* byDegree(nodes: readonly GraphNode[], degrees: Int32Array): Generator<Int32Array> {
  const eligible = new Uint8Array(nodes.length);
  let topDegree = 0;
  for (let position = 0; position < nodes.length; position += 1) {
    if (nodes[position].type === 'symbol' && degrees[position] < 2) continue;
    eligible[position] = 1;
    topDegree = Math.max(topDegree, degrees[position]);
  }
  const counts = new Int32Array(topDegree + 1);
  for (let position = 0; position < nodes.length; position += 1) if (eligible[position] === 1) counts[degrees[position]] += 1;
  // Groups run from the highest degree down, so a group starts after all higher ones.
  const starts = new Int32Array(topDegree + 1);
  for (let degree = topDegree - 1; degree >= 0; degree -= 1) starts[degree] = starts[degree + 1] + counts[degree + 1];
  const ordered = new Int32Array(starts[0] + counts[0]);
  const next = starts.slice();
  for (let position = 0; position < nodes.length; position += 1) {
    if (eligible[position] === 1) ordered[next[degrees[position]]++] = position;
  }
  for (let degree = topDegree; degree >= 0; degree -= 1) {
    if (counts[degree] > 0) yield ordered.subarray(starts[degree], starts[degree] + counts[degree]);
  }
}
