import { describe, expect, it } from 'vitest';
import { graphStats, type GraphEdge, type GraphNode, type KnowledgeGraph } from '../../src/graph';
import { graphStatsSteps, STATS_RECORDS_PER_STEP } from '../../src/graph/analysis';
import { edge, node } from './fixtures';

const PROVENANCES = ['extracted', 'inferred', 'manual', 'extracted', 'ambiguous'] as const;

/** `nodeCount` nodes in runs of three communities, `edgeCount` edges cycling through the provenances. */
function mixedGraph(nodeCount: number, edgeCount: number): KnowledgeGraph {
  const nodes: GraphNode[] = Array.from({ length: nodeCount }, (_, i) =>
    node(`note:n${i}`, { community: Math.floor(i / 1000) % 3, communityName: undefined }),
  );
  const edges: GraphEdge[] = Array.from({ length: edgeCount }, (_, i) => ({
    ...edge(`note:n${i % Math.max(1, nodeCount)}>note:gone${i}`),
    id: `edge:${i}`,
    provenance: PROVENANCES[i % PROVENANCES.length] as GraphEdge['provenance'],
  }));
  return { nodes, edges };
}

/** The statistics counted the plain way, as the reference. */
function countedPlainly(graph: KnowledgeGraph) {
  const of = (provenance: string) => graph.edges.filter((e) => e.provenance === provenance).length;
  const labels = new Set(graph.nodes.map((n) => n.communityName ?? n.community ?? n.type));
  return { nodes: graph.nodes.length, edges: graph.edges.length, extracted: of('extracted'), inferred: of('inferred'), manual: of('manual'), communities: labels.size };
}

describe('graphStatsSteps', () => {
  const per = STATS_RECORDS_PER_STEP;
  it.each([
    [0, 0],
    [1, 0],
    [0, 1],
    [per, per],
    [per + 1, 2 * per + 1],
    [3 * per + 7, 5],
    [20_000, 60_000],
  ])('%i nodes and %i edges: the same counts as a plain count, never more than one step of records between pauses', (nodeCount, edgeCount) => {
    const graph = mixedGraph(nodeCount, edgeCount);
    const steps = graphStatsSteps(graph);
    let pauses = 0;
    let result = steps.next();
    for (; !result.done; result = steps.next()) pauses += 1;
    expect(result.value).toEqual(countedPlainly(graph));
    expect(graphStats(graph)).toEqual(result.value);
    // Each run between two pauses covers at most one step of edges or of nodes.
    expect(pauses).toBeGreaterThanOrEqual(Math.ceil(edgeCount / per) + Math.ceil(nodeCount / per) - 1);
  });
});
