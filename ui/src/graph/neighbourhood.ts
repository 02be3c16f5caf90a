import type { IndexedGraph } from './graphIndex';
import { selectSubgraph } from './subgraph';

const UNSEEN = -1;

/**
 * The nodes within `depth` edges of the centre (at least 1), over edges of every type, and the
 * edges among them, both in graph order. Ids that edges name but no node carries are walked
 * through like nodes, though they never appear in the result's nodes.
 */
export function localNeighbourhood(graph: IndexedGraph, centreId: string, depth: number): IndexedGraph {
  const limit = Math.max(1, depth);
  const { source, target, missingIds, firstPosition, nodeCount, positionOf } = graph.index;
  // Every end as one number: a node's position, or after the nodes, a missing id's number.
  const place = (end: number) => (end >= 0 ? end : nodeCount - 1 - end);
  const level = new Int32Array(nodeCount + missingIds.length).fill(UNSEEN);
  const centrePosition = positionOf(centreId);
  const centreMissing = centrePosition >= 0 ? -1 : missingIds.indexOf(centreId);
  const centre = centrePosition >= 0 ? centrePosition : centreMissing >= 0 ? nodeCount + centreMissing : -1;
  if (centre >= 0) level[centre] = 0;
  // Level by level: the set reached is the same as a breadth-first search's, and each level is
  // one scan of the edges instead of one scan per node taken from the queue.
  let reached = centre >= 0 ? 1 : 0;
  for (let current = 0; current < limit && reached > 0; current += 1) {
    reached = 0;
    for (let edge = 0; edge < source.length; edge += 1) {
      const from = place(source[edge]);
      const to = place(target[edge]);
      if (level[from] === current && level[to] === UNSEEN) {
        level[to] = current + 1;
        reached += 1;
      }
      if (level[to] === current && level[from] === UNSEEN) {
        level[from] = current + 1;
        reached += 1;
      }
    }
  }
  const nodeKept = new Uint8Array(nodeCount);
  for (let position = 0; position < nodeCount; position += 1) {
    if (level[firstPosition === null ? position : firstPosition[position]] !== UNSEEN) nodeKept[position] = 1;
  }
  const edgeKept = new Uint8Array(source.length);
  for (let edge = 0; edge < source.length; edge += 1) {
    if (level[place(source[edge])] !== UNSEEN && level[place(target[edge])] !== UNSEEN) edgeKept[edge] = 1;
  }
  return selectSubgraph(graph, nodeKept, edgeKept).graph;
}
