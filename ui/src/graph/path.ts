import type { IndexedGraph } from './graphIndex';
import type { GraphEdge, GraphNode, KnowledgeGraph } from './types';

export interface PathResult {
  found: boolean;
  /** From the first end to the second. */
  nodes: GraphNode[];
  edges: GraphEdge[];
}

export const MAX_PATH_EDGES = 8;

function notFound(): PathResult {
  return { found: false, nodes: [], edges: [] };
}

/**
 * A shortest path of at most `maxEdges` edges, treating edges as undirected. Among equally short
 * paths the first in search order wins, with neighbours taken in the graph's edge order.
 */
export function findPath(graph: IndexedGraph, fromId: string, toId: string, maxEdges = MAX_PATH_EDGES): PathResult {
  const from = graph.index.positionOf(fromId);
  const to = graph.index.positionOf(toId);
  if (from < 0 || to < 0) return notFound();
  if (from === to) return { found: true, nodes: [graph.nodes[from]], edges: [] };

  // Made once per graph: a path is traced again on the same visible graph whenever only its ends change.
  const { adjacency } = graph;
  const parentNode = new Int32Array(graph.nodes.length).fill(-1);
  const parentEdge = new Int32Array(graph.nodes.length).fill(-1);
  const depth = new Int32Array(graph.nodes.length);
  const visited = new Uint8Array(graph.nodes.length);
  visited[from] = 1;
  const queue = [from];
  for (let head = 0; head < queue.length; head += 1) {
    const current = queue[head];
    if (depth[current] >= maxEdges) continue;
    for (let slot = adjacency.offsets[current]; slot < adjacency.offsets[current + 1]; slot += 1) {
      const next = adjacency.neighbours[slot];
      if (visited[next]) continue;
      parentNode[next] = current;
      parentEdge[next] = adjacency.edges[slot];
      if (next === to) return tracePath(graph, to, parentNode, parentEdge);
      visited[next] = 1;
      depth[next] = depth[current] + 1;
      queue.push(next);
    }
  }
  return notFound();
}

function tracePath(graph: KnowledgeGraph, to: number, parentNode: Int32Array, parentEdge: Int32Array): PathResult {
  const nodes: GraphNode[] = [];
  const edges: GraphEdge[] = [];
  for (let node = to; node >= 0; node = parentNode[node]) {
    nodes.push(graph.nodes[node]);
    if (parentEdge[node] >= 0) edges.push(graph.edges[parentEdge[node]]);
  }
  return { found: true, nodes: nodes.reverse(), edges: edges.reverse() };
}
