// Seeded graphs for the 2D engine's tests and its benchmark.

import type { GraphEdge, GraphNode, KnowledgeGraph } from '../../src/graph';
import { seededRandom } from '../../src/views/canvas/random';

function plainNode(i: number): GraphNode {
  return { id: `note:n${i}`, type: 'note', label: `Note ${i}`, community: i % 12, communityName: 'Test', meta: {} };
}

function plainEdge(source: number, target: number): GraphEdge {
  return {
    id: `edge:n${source}:n${target}`,
    source: `note:n${source}`,
    target: `note:n${target}`,
    type: 'links_to',
    provenance: 'extracted',
    confidence: 1,
  };
}

/**
 * A scale-free graph by preferential attachment: each new node links to `links` earlier nodes
 * picked in proportion to their degree, so a few hubs gather many links, as in a real vault.
 */
export function scaleFreeGraph(count: number, seed = 42, links = 2): KnowledgeGraph {
  const random = seededRandom(seed);
  const nodes = Array.from({ length: count }, (_, i) => plainNode(i));
  const edges: GraphEdge[] = [];
  // Every edge end, once per end: picking uniformly from it picks a node by its degree.
  const ends: number[] = [];
  for (let i = 1; i < count; i += 1) {
    const chosen = new Set<number>();
    const wanted = Math.min(links, i);
    while (chosen.size < wanted) {
      chosen.add(ends.length === 0 || random() < 0.1 ? Math.floor(random() * i) : ends[Math.floor(random() * ends.length)]);
    }
    for (const j of chosen) {
      edges.push(plainEdge(i, j));
      ends.push(i, j);
    }
  }
  return { nodes, edges };
}

/** `count` seeded points spread over a square of side `spread`. */
export function seededPoints(count: number, seed: number, spread: number): { x: Float64Array; y: Float64Array } {
  const random = seededRandom(seed);
  const x = new Float64Array(count);
  const y = new Float64Array(count);
  for (let i = 0; i < count; i += 1) {
    x[i] = (random() - 0.5) * spread;
    y[i] = (random() - 0.5) * spread;
  }
  return { x, y };
}
