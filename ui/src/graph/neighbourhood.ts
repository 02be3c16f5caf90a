import type { KnowledgeGraph } from './types';

/**
 * The nodes within `depth` edges of the centre (at least 1), over edges of every type, and the
 * edges among them, both in graph order.
 */
export function localNeighbourhood(graph: KnowledgeGraph, centreId: string, depth: number): KnowledgeGraph {
  const limit = Math.max(1, depth);
  const seen = new Set<string>([centreId]);
  let frontier = new Set<string>([centreId]);
  // Level by level: the set reached is the same as a breadth-first search's, and each level is
  // one scan of the edges instead of one scan per node taken from the queue.
  for (let level = 0; level < limit && frontier.size > 0; level += 1) {
    const next = new Set<string>();
    for (const edge of graph.edges) {
      if (frontier.has(edge.source) && !seen.has(edge.target)) next.add(edge.target);
      if (frontier.has(edge.target) && !seen.has(edge.source)) next.add(edge.source);
    }
    for (const id of next) seen.add(id);
    frontier = next;
  }
  return {
    nodes: graph.nodes.filter((node) => seen.has(node.id)),
    edges: graph.edges.filter((edge) => seen.has(edge.source) && seen.has(edge.target)),
  };
}
