import type { GraphIndex } from './graphIndex';

/** Each node's neighbours over the graph's edges, in flat arrays. */
export interface Adjacency {
  /** Neighbours of node i are at slots offsets[i] to offsets[i + 1] - 1. */
  offsets: Int32Array;
  neighbours: Int32Array;
  /** The edge behind each slot. */
  edges: Int32Array;
}

/**
 * Both directions of every edge, each node's entries in edge order. An edge with an end that is
 * not a node is left out: such an end could only be a dead end of the search.
 */
export function buildAdjacency(index: GraphIndex): Adjacency {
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

