import { compareText } from './collation';
import { nodeDegrees, type IndexedGraph } from './graphIndex';
import type { GraphEdge, GraphNode, KnowledgeGraph } from './types';

/** Counts of a graph; `communities` counts distinct community labels. */
export interface GraphStats {
  nodes: number;
  edges: number;
  extracted: number;
  inferred: number;
  manual: number;
  communities: number;
}

/** The fields a community is read from; nodes of other origins may lack the first two. */
export type CommunityCarrier = Pick<GraphNode, 'type'> & { community?: number; communityName?: string };

export type NodeWithDegree = GraphNode & { degree: number };

/** The key hidden communities and the legend use: the bucket number as text when there is one. */
export function communityKey(node: CommunityCarrier): string {
  return node.community !== undefined ? String(node.community) : (node.communityName ?? node.type);
}

/** Statistics of a graph; an edge counts under its provenance even when an end is missing. */
export function graphStats(graph: KnowledgeGraph): GraphStats {
  const steps = graphStatsSteps(graph);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** Nodes or edges counted between two pauses of `graphStatsSteps`. */
export const STATS_RECORDS_PER_STEP = 4096;

/**
 * `graphStats` a little at a time: it pauses (yields nothing) after every few thousand nodes or
 * edges and returns the statistics, so a graph of a hundred thousand nodes is counted with the
 * page given its thread back between slices. The graph must stay as it is until it returns.
 */
export function* graphStatsSteps(graph: KnowledgeGraph): Generator<void, GraphStats, void> {
  const byProvenance = { extracted: 0, inferred: 0, manual: 0 };
  const { edges, nodes } = graph;
  for (let start = 0; start < edges.length; start += STATS_RECORDS_PER_STEP) {
    if (start > 0) yield;
    for (let i = start, end = Math.min(start + STATS_RECORDS_PER_STEP, edges.length); i < end; i += 1) {
      const provenance = edges[i].provenance;
      if (provenance === 'extracted') byProvenance.extracted += 1;
      else if (provenance === 'inferred') byProvenance.inferred += 1;
      else if (provenance === 'manual') byProvenance.manual += 1;
    }
  }
  const labels = new Set<string | number>();
  // Nodes of one kind come in runs with one label: skip the set while the label repeats.
  let previous: string | number | undefined;
  for (let start = 0; start < nodes.length; start += STATS_RECORDS_PER_STEP) {
    if (start > 0 || edges.length > 0) yield;
    for (let i = start, end = Math.min(start + STATS_RECORDS_PER_STEP, nodes.length); i < end; i += 1) {
      const node = nodes[i] as CommunityCarrier;
      const label = node.communityName ?? node.community ?? node.type;
      if (label === previous) continue;
      labels.add(label);
      previous = label;
    }
  }
  return { nodes: nodes.length, edges: edges.length, ...byProvenance, communities: labels.size };
}

/** The `count` nodes of highest degree; ties go by label in locale order, then graph order. */
export function topHubs(graph: IndexedGraph, count: number): GraphNode[] {
  return rankHubs(graph.nodes, nodeDegrees(graph), count);
}

/** `topHubs` for nodes whose degrees (aligned with the list) are already known. */
export function rankHubs(nodes: readonly GraphNode[], degrees: ArrayLike<number>, count: number): GraphNode[] {
  const before = (a: number, b: number) => degrees[b] - degrees[a] || compareText(nodes[a].label, nodes[b].label);
  if (count <= 0) return [];
  if (count * 16 >= nodes.length) {
    const positions = Array.from(nodes, (_node, position) => position);
    return positions.sort(before).slice(0, count).map((position) => nodes[position]);
  }
  // Only a few of possibly tens of thousands of nodes are wanted: keep the best so far in
  // order, and pass over a node of lower degree than the last of them without comparing labels.
  const best: number[] = [];
  for (let position = 0; position < nodes.length; position += 1) {
    if (best.length === count) {
      const last = best[count - 1];
      if (degrees[position] < degrees[last] || before(position, last) >= 0) continue;
    }
    let at = best.length;
    while (at > 0 && before(position, best[at - 1]) < 0) at -= 1;
    best.splice(at, 0, position);
    if (best.length > count) best.pop();
  }
  return best.map((position) => nodes[position]);
}

/** The draw graph's nodes with their degrees (aligned with its nodes), the centre node first when present. */
export function withDegrees(
  draw: KnowledgeGraph,
  degrees: ArrayLike<number>,
  centreId?: string | null,
): { nodes: NodeWithDegree[]; edges: GraphEdge[] } {
  const nodes = draw.nodes.map((node, position): NodeWithDegree => ({ ...node, degree: degrees[position] }));
  const isCentre = (node: GraphNode) => Boolean(centreId) && node.id === centreId;
  return { nodes: [...nodes.filter(isCentre), ...nodes.filter((node) => !isCentre(node))], edges: draw.edges };
}
