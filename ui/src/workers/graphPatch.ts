import type { GraphEdge, GraphNode, KnowledgeGraph } from '../graph';

/**
 * A list told as a change of an earlier one: its first `head` and last `tail` items are the
 * earlier list's, `middle` stands in for everything between them.
 */
export interface ListPatch<T> {
  head: number;
  tail: number;
  middle: T[];
}

export interface GraphPatch {
  nodes: ListPatch<GraphNode>;
  edges: ListPatch<GraphEdge>;
}

/**
 * What changed from one list to the next, found by identity: a rebuild keeps the objects of the
 * nodes and edges that did not change, so after an edit only the items around it differ. Items
 * equal in value but not the same object are sent again, which costs copying, never correctness.
 */
export function diffList<T>(before: readonly T[], after: readonly T[]): ListPatch<T> {
  const shortest = Math.min(before.length, after.length);
  let head = 0;
  while (head < shortest && before[head] === after[head]) head += 1;
  let tail = 0;
  while (tail < shortest - head && before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail += 1;
  return { head, tail, middle: after.slice(head, after.length - tail) };
}

/** The later list from the earlier one and the patch; a patch that does not fit the list throws. */
export function applyListPatch<T>(before: readonly T[], patch: ListPatch<T>): T[] {
  const { head, tail, middle } = patch;
  if (!Number.isInteger(head) || !Number.isInteger(tail) || head < 0 || tail < 0 || head + tail > before.length || !Array.isArray(middle)) {
    throw new Error('graph patch does not fit the graph held');
  }
  const after = before.slice(0, head);
  for (const item of middle) after.push(item);
  for (let i = before.length - tail; i < before.length; i += 1) after.push(before[i]);
  return after;
}

export function diffGraph(before: KnowledgeGraph, after: KnowledgeGraph): GraphPatch {
  return { nodes: diffList(before.nodes, after.nodes), edges: diffList(before.edges, after.edges) };
}

/** Nodes plus edges a patch copies. */
export function patchSize(patch: GraphPatch): number {
  return patch.nodes.middle.length + patch.edges.middle.length;
}

export function applyGraphPatch(before: KnowledgeGraph, patch: GraphPatch): KnowledgeGraph {
  return { nodes: applyListPatch(before.nodes, patch.nodes), edges: applyListPatch(before.edges, patch.edges) };
}
