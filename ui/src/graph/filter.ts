import { indexGraph } from './graphIndex';
import { nodeOrigin } from './graphModel';
import type { GraphNode, KnowledgeGraph } from './types';

/** What a view lets through; "all" in a list, or an empty list, allows everything. */
export interface GraphFilter {
  query: string;
  nodeTypes: readonly string[];
  edgeTypes: readonly string[];
  provenances: readonly string[];
  origins: readonly string[];
}

function allowance(list: readonly string[]): (value: string) => boolean {
  if (list.length === 0 || list.includes('all')) return () => true;
  const allowed = new Set(list);
  return (value) => allowed.has(value);
}

function matchesQuery(node: GraphNode, query: string): boolean {
  const contains = (field: string | undefined) => field !== undefined && field.toLowerCase().includes(query);
  return contains(node.label) || contains(node.path) || contains(node.sourcePath) || contains(node.communityName);
}

/**
 * Nodes and edges that pass the filter, in graph order. With a query, only matching nodes that
 * are linked to another matching node remain, unless no matching node is linked at all.
 */
export function filterGraph(graph: KnowledgeGraph, filter: GraphFilter): KnowledgeGraph {
  return filterWithDegrees(graph, filter).graph;
}

/** `filterGraph`, with each remaining node's degree in the result (aligned with its nodes). */
export function filterWithDegrees(graph: KnowledgeGraph, filter: GraphFilter): { graph: KnowledgeGraph; degrees: Int32Array } {
  const query = filter.query.trim().toLowerCase();
  const typeAllowed = allowance(filter.nodeTypes);
  const originAllowed = allowance(filter.origins);
  const edgeTypeAllowed = allowance(filter.edgeTypes);
  const provenanceAllowed = allowance(filter.provenances);
  const index = indexGraph(graph.nodes, graph.edges);
  const passes = graph.nodes.map(
    (node) => typeAllowed(node.type) && originAllowed(nodeOrigin(node)) && (query === '' || matchesQuery(node, query)),
  );
  const degrees = new Int32Array(graph.nodes.length);
  const edges = graph.edges.filter((edge, position) => {
    const source = index.source[position];
    const target = index.target[position];
    if (source < 0 || target < 0 || !passes[source] || !passes[target]) return false;
    if (!edgeTypeAllowed(edge.type) || !provenanceAllowed(edge.provenance)) return false;
    degrees[source] += 1;
    degrees[target] += 1;
    return true;
  });
  // With a query, a node stays only as the end of a passing edge (one with a degree), unless
  // no edge passed at all.
  const onlyLinked = query !== '' && edges.length > 0;
  if (edges.length === graph.edges.length && (onlyLinked ? degrees.every((d) => d > 0) : passes.every(Boolean))) {
    // Nothing was dropped: the graph itself is the result, and its index stays shared.
    return { graph, degrees };
  }
  const nodes: GraphNode[] = [];
  const keptDegrees = new Int32Array(graph.nodes.length);
  graph.nodes.forEach((node, position) => {
    if (!passes[position] || (onlyLinked && degrees[position] === 0)) return;
    keptDegrees[nodes.length] = degrees[position];
    nodes.push(node);
  });
  return { graph: { nodes, edges }, degrees: keptDegrees.subarray(0, nodes.length) };
}
