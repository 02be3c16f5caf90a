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
  return [node.label, node.path, node.sourcePath, node.communityName].some(
    (field) => field !== undefined && field.toLowerCase().includes(query),
  );
}

/**
 * Nodes and edges that pass the filter, in graph order. With a query, only matching nodes that
 * are linked to another matching node remain, unless no matching node is linked at all.
 */
export function filterGraph(graph: KnowledgeGraph, filter: GraphFilter): KnowledgeGraph {
  const query = filter.query.trim().toLowerCase();
  const typeAllowed = allowance(filter.nodeTypes);
  const originAllowed = allowance(filter.origins);
  const edgeTypeAllowed = allowance(filter.edgeTypes);
  const provenanceAllowed = allowance(filter.provenances);
  const passing = new Set<string>();
  for (const node of graph.nodes) {
    if (!typeAllowed(node.type) || !originAllowed(nodeOrigin(node))) continue;
    if (query === '' || matchesQuery(node, query)) passing.add(node.id);
  }
  const edges = graph.edges.filter(
    (edge) =>
      passing.has(edge.source) &&
      passing.has(edge.target) &&
      edgeTypeAllowed(edge.type) &&
      provenanceAllowed(edge.provenance),
  );
  const remaining = query === '' || edges.length === 0 ? passing : edgeEnds(edges);
  return { nodes: graph.nodes.filter((node) => remaining.has(node.id)), edges };
}

function edgeEnds(edges: KnowledgeGraph['edges']): Set<string> {
  const ends = new Set<string>();
  for (const edge of edges) {
    ends.add(edge.source);
    ends.add(edge.target);
  }
  return ends;
}
