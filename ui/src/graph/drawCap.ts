import { compareText } from './collation';
import { indexGraph, type GraphIndex } from './graphIndex';
import { nodeOrigin } from './graphModel';
import type { GraphNode, KnowledgeGraph } from './types';

export const DRAW_NODE_LIMIT = 1500;
export const DRAW_NEIGHBOUR_LIMIT = 80;

export interface DrawCap {
  draw: KnowledgeGraph;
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
  visible: KnowledgeGraph,
  expandedNodeIds: Iterable<string>,
  shouldScale: boolean,
  activeNodeId?: string | null,
): DrawCap {
  if (!shouldScale) return { draw: visible, overflowByNodeId: {}, capped: false };
  const index = indexGraph(visible.nodes, visible.edges);
  const working = visible.edges.map((edge) => edge.type !== 'contains');
  const degrees = workingDegrees(visible, index, working);
  const kept = new KeptSet(index.indexOf, visible.nodes.length);

  kept.admit(activeNodeId ?? '');
  kept.admitEach(visible.nodes, isTopFolder);
  kept.admitEach(visible.nodes, (node, position) => node.type === 'note' && degrees[position] > 0);
  kept.admitEach(visible.nodes, (node) => node.type === 'package');
  const overflowByNodeId = admitExpanded(kept, visible, index, working, new Set(expandedNodeIds), degrees);
  admitBestConnected(kept, visible.nodes, degrees);

  const draw = {
    nodes: visible.nodes.filter((_node, position) => kept.hasPosition(position)),
    edges: visible.edges.filter(
      (_edge, position) => working[position] && kept.hasPosition(index.source[position]) && kept.hasPosition(index.target[position]),
    ),
  };
  return { draw, overflowByNodeId, capped: true };
}

/** Each node's degree over the working (non-`contains`) edges, aligned with the node list. */
function workingDegrees(visible: KnowledgeGraph, index: GraphIndex, working: boolean[]): Int32Array {
  const degrees = new Int32Array(visible.nodes.length);
  working.forEach((isWorking, edge) => {
    if (!isWorking) return;
    if (index.source[edge] >= 0) degrees[index.source[edge]] += 1;
    if (index.target[edge] >= 0) degrees[index.target[edge]] += 1;
  });
  return degrees;
}

/** The nodes admitted to a capped view: non-empty visible node ids, at most the node limit. */
class KeptSet {
  private readonly kept: Uint8Array;
  private size = 0;

  constructor(
    private readonly indexOf: Map<string, number>,
    nodeCount: number,
  ) {
    this.kept = new Uint8Array(nodeCount);
  }

  get room(): number {
    return Math.max(0, DRAW_NODE_LIMIT - this.size);
  }

  hasPosition(position: number): boolean {
    return position >= 0 && this.kept[position] === 1;
  }

  admit(id: string): void {
    if (id !== '') this.admitPosition(this.indexOf.get(id) ?? -1);
  }

  admitPosition(position: number): void {
    if (position < 0 || this.size >= DRAW_NODE_LIMIT || this.kept[position] === 1) return;
    this.kept[position] = 1;
    this.size += 1;
  }

  admitEach(nodes: readonly GraphNode[], wanted: (node: GraphNode, position: number) => boolean): void {
    for (let position = 0; position < nodes.length && this.room > 0; position += 1) {
      if (wanted(nodes[position], position)) this.admitPosition(this.indexOf.get(nodes[position].id)!);
    }
  }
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
  /** The neighbour's node position, or -1 when it is not a node. */
  position: number;
}

/** Admits each expanded node and its best 80 neighbour entries; returns what was left out. */
function admitExpanded(
  kept: KeptSet,
  visible: KnowledgeGraph,
  index: GraphIndex,
  working: boolean[],
  expanded: Set<string>,
  degrees: Int32Array,
): Record<string, number> {
  const overflow: Record<string, number> = {};
  if (expanded.size === 0) return overflow;
  const lists = new Map<string, NeighbourEntry[]>([...expanded].map((id) => [id, []]));
  // One entry per edge and end: a neighbour reached by two edges counts twice.
  visible.edges.forEach((edge, position) => {
    if (!working[position]) return;
    lists.get(edge.source)?.push({ id: edge.target, position: index.target[position] });
    lists.get(edge.target)?.push({ id: edge.source, position: index.source[position] });
  });
  const degreeOf = (entry: NeighbourEntry) => (entry.position >= 0 ? degrees[entry.position] : 0);
  for (const [id, entries] of lists) {
    kept.admit(id);
    entries.sort((a, b) => degreeOf(b) - degreeOf(a) || compareText(a.id, b.id));
    const allowance = Math.min(DRAW_NEIGHBOUR_LIMIT, kept.room);
    for (const entry of entries.slice(0, allowance)) kept.admitPosition(entry.position);
    if (entries.length > allowance) overflow[id] = entries.length - allowance;
  }
  return overflow;
}

/**
 * Fills the remaining room in order of degree (highest first), then label; symbols with fewer
 * than 2 drawn edges stay out. Only the degree where the room runs out needs sorting by label.
 */
function admitBestConnected(kept: KeptSet, nodes: readonly GraphNode[], degrees: Int32Array): void {
  const byDegree = new Map<number, number[]>();
  nodes.forEach((node, position) => {
    if (node.type === 'symbol' && degrees[position] < 2) return;
    const bucket = byDegree.get(degrees[position]);
    if (bucket) bucket.push(position);
    else byDegree.set(degrees[position], [position]);
  });
  for (const degree of [...byDegree.keys()].sort((a, b) => b - a)) {
    if (kept.room === 0) return;
    const fresh = byDegree.get(degree)!.filter((position) => !kept.hasPosition(position));
    if (fresh.length > kept.room) fresh.sort((a, b) => compareText(nodes[a].label, nodes[b].label));
    for (const position of fresh) kept.admitPosition(position);
  }
}
