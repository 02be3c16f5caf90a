import { indexGraph, type GraphIndex } from './graphIndex';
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
export function findPath(graph: KnowledgeGraph, fromId: string, toId: string, maxEdges = MAX_PATH_EDGES): PathResult {
  const index = indexGraph(graph.nodes, graph.edges);
  const from = index.positionOf(fromId);
  const to = index.positionOf(toId);
  if (from < 0 || to < 0) return notFound();
  if (from === to) return { found: true, nodes: [graph.nodes[from]], edges: [] };

  const adjacency = adjacencyOf(index);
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

interface Adjacency {
  /** Neighbours of node i are at slots offsets[i] to offsets[i + 1] - 1. */
  offsets: Int32Array;
  neighbours: Int32Array;
  edges: Int32Array;
}

// A path is traced again on the same visible graph whenever only its ends change.
const adjacencies = new WeakMap<GraphIndex, Adjacency>();

function adjacencyOf(index: GraphIndex): Adjacency {
  let adjacency = adjacencies.get(index);
  if (!adjacency) adjacencies.set(index, (adjacency = buildAdjacency(index)));
  return adjacency;
}

/**
 * Both directions of every edge, each node's entries in edge order. An edge with an end that is
 * not a node is left out: such an end could only be a dead end of the search.
 */
function buildAdjacency(index: GraphIndex): Adjacency {
  const { source: sources, target: targets, nodeCount } = index;
  const offsets = new Int32Array(nodeCount + 1);
  for (let edge = 0; edge < sources.length; edge += 1) {
    if (sources[edge] < 0 || targets[edge] < 0) continue;
    offsets[sources[edge] + 1] += 1;
    offsets[targets[edge] + 1] += 1;
  }
  for (let node = 0; node < nodeCount; node += 1) offsets[node + 1] += offsets[node];
  const fill = offsets.slice(0, nodeCount);
  const neighbours = new Int32Array(offsets[nodeCount]);
  const edges = new Int32Array(offsets[nodeCount]);
  for (let edge = 0; edge < sources.length; edge += 1) {
    const source = sources[edge];
    const target = targets[edge];
    if (source < 0 || target < 0) continue;
    neighbours[fill[source]] = target;
    edges[fill[source]++] = edge;
    neighbours[fill[target]] = source;
    edges[fill[target]++] = edge;
  }
  return { offsets, neighbours, edges };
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
