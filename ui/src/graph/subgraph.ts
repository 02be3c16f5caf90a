import { IndexedGraph, MissingIds, type GraphIndex } from './graphIndex';
import type { GraphEdge, GraphNode } from './types';

/** A part of a graph, and where its nodes sit in the whole (ascending). */
export interface Subgraph {
  graph: IndexedGraph;
  nodePositions: Int32Array;
}

/**
 * The nodes and edges of a graph whose flags are set, in graph order. The views narrow a graph
 * step by step; each part's index follows from its whole's by renumbering, so no id is looked
 * up again.
 */
export function selectSubgraph(whole: IndexedGraph, nodeKept: Uint8Array, edgeKept: Uint8Array): Subgraph {
  const nodePositions = positionsOf(nodeKept);
  const edgePositions = positionsOf(edgeKept);
  const nodes = new Array<GraphNode>(nodePositions.length);
  for (let at = 0; at < nodePositions.length; at += 1) nodes[at] = whole.nodes[nodePositions[at]];
  const edges = new Array<GraphEdge>(edgePositions.length);
  for (let at = 0; at < edgePositions.length; at += 1) edges[at] = whole.edges[edgePositions[at]];
  const wholeIndex = whole.index;
  // With repeated ids, which node is the first of an id can change; such a part indexes itself.
  const graph =
    wholeIndex.firstPosition === null
      ? new IndexedGraph(nodes, edges, () => subgraphIndex(whole.nodes, wholeIndex, nodePositions, edgePositions))
      : new IndexedGraph(nodes, edges);
  return { graph, nodePositions };
}

function positionsOf(flags: Uint8Array): Int32Array {
  let count = 0;
  for (let position = 0; position < flags.length; position += 1) count += flags[position];
  const positions = new Int32Array(count);
  for (let position = 0, at = 0; at < count; position += 1) if (flags[position] === 1) positions[at++] = position;
  return positions;
}

/** The index of a part of a graph without repeated ids, renumbered from the whole's. */
function subgraphIndex(
  wholeNodes: readonly GraphNode[],
  whole: GraphIndex,
  nodePositions: Int32Array,
  edgePositions: Int32Array,
): GraphIndex {
  const newPosition = new Int32Array(whole.nodeCount).fill(-1);
  for (let at = 0; at < nodePositions.length; at += 1) newPosition[nodePositions[at]] = at;
  const missing = new MissingIds(whole.missingIds);
  // An end whose node was left out names a missing id in the part.
  const renumber = (end: number) =>
    end < 0 ? end : newPosition[end] >= 0 ? newPosition[end] : missing.code(wholeNodes[end].id);
  const source = new Int32Array(edgePositions.length);
  const target = new Int32Array(edgePositions.length);
  for (let at = 0; at < edgePositions.length; at += 1) {
    source[at] = renumber(whole.source[edgePositions[at]]);
    target[at] = renumber(whole.target[edgePositions[at]]);
  }
  return {
    nodeCount: nodePositions.length,
    source,
    target,
    missingIds: missing.ids,
    firstPosition: null,
    // The whole's prefixes cover the part's: enough to tell that two graphs share no id.
    idPrefixes: () => whole.idPrefixes(),
    positionOf: (id) => {
      const position = whole.positionOf(id);
      return position >= 0 ? newPosition[position] : -1;
    },
  };
}
