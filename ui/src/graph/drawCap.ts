import { countDegrees } from './analysis';
import { compareText } from './collation';
import { nodeOrigin } from './graphModel';
import type { GraphEdge, GraphNode, KnowledgeGraph } from './types';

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
  const working = visible.edges.filter((edge) => edge.type !== 'contains');
  const degrees = countDegrees(working);
  const degreeOf = (id: string) => degrees.get(id) ?? 0;
  const kept = new KeptSet(visible.nodes);

  kept.admit(activeNodeId ?? '');
  kept.admitEach(visible.nodes, isTopFolder);
  kept.admitEach(visible.nodes, (node) => node.type === 'note' && degreeOf(node.id) > 0);
  kept.admitEach(visible.nodes, (node) => node.type === 'package');
  const overflowByNodeId = admitExpanded(kept, working, new Set(expandedNodeIds), degreeOf);
  admitBestConnected(kept, visible.nodes, degreeOf);

  const draw = {
    nodes: visible.nodes.filter((node) => kept.has(node.id)),
    edges: working.filter((edge) => kept.has(edge.source) && kept.has(edge.target)),
  };
  return { draw, overflowByNodeId, capped: true };
}

/** The ids admitted to a capped view: non-empty visible node ids, at most the node limit. */
class KeptSet {
  private readonly ids = new Set<string>();
  private readonly visibleIds: Set<string>;

  constructor(visibleNodes: readonly GraphNode[]) {
    this.visibleIds = new Set(visibleNodes.map((node) => node.id));
  }

  get room(): number {
    return Math.max(0, DRAW_NODE_LIMIT - this.ids.size);
  }

  has(id: string): boolean {
    return this.ids.has(id);
  }

  admit(id: string): void {
    if (id !== '' && this.ids.size < DRAW_NODE_LIMIT && this.visibleIds.has(id)) this.ids.add(id);
  }

  admitEach(nodes: readonly GraphNode[], wanted: (node: GraphNode) => boolean): void {
    for (const node of nodes) {
      if (this.room === 0) return;
      if (wanted(node)) this.admit(node.id);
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
  neighbour: string;
  edge: GraphEdge;
}

/** Admits each expanded node and its best 80 neighbour entries; returns what was left out. */
function admitExpanded(
  kept: KeptSet,
  working: readonly GraphEdge[],
  expanded: Set<string>,
  degreeOf: (id: string) => number,
): Record<string, number> {
  const overflow: Record<string, number> = {};
  if (expanded.size === 0) return overflow;
  const lists = new Map<string, NeighbourEntry[]>();
  const append = (owner: string, neighbour: string, edge: GraphEdge) => {
    if (!expanded.has(owner)) return;
    const list = lists.get(owner);
    if (list) list.push({ neighbour, edge });
    else lists.set(owner, [{ neighbour, edge }]);
  };
  for (const edge of working) {
    append(edge.source, edge.target, edge);
    append(edge.target, edge.source, edge);
  }
  for (const id of expanded) {
    kept.admit(id);
    const entries = (lists.get(id) ?? []).sort(
      (a, b) => degreeOf(b.neighbour) - degreeOf(a.neighbour) || compareText(a.neighbour, b.neighbour),
    );
    const allowance = Math.min(DRAW_NEIGHBOUR_LIMIT, kept.room);
    for (const entry of entries.slice(0, allowance)) kept.admit(entry.neighbour);
    if (entries.length > allowance) overflow[id] = entries.length - allowance;
  }
  return overflow;
}

/**
 * Fills the remaining room in order of degree (highest first), then label; symbols with fewer
 * than 2 drawn edges stay out. Only the degree bucket where the room runs out needs sorting.
 */
function admitBestConnected(kept: KeptSet, nodes: readonly GraphNode[], degreeOf: (id: string) => number): void {
  const buckets = new Map<number, GraphNode[]>();
  for (const node of nodes) {
    const degree = degreeOf(node.id);
    if (node.type === 'symbol' && degree < 2) continue;
    const bucket = buckets.get(degree);
    if (bucket) bucket.push(node);
    else buckets.set(degree, [node]);
  }
  const degreesHighFirst = [...buckets.keys()].sort((a, b) => b - a);
  for (const degree of degreesHighFirst) {
    if (kept.room === 0) return;
    const fresh = buckets.get(degree)!.filter((node) => !kept.has(node.id));
    if (fresh.length > kept.room) fresh.sort((a, b) => compareText(a.label, b.label));
    for (const node of fresh) kept.admit(node.id);
  }
}
