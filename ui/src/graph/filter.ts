import type { IndexedGraph } from './graphIndex';
import { nodeOrigin } from './graphModel';
import { selectSubgraph } from './subgraph';
import type { GraphEdge, GraphNode } from './types';

/** What a view lets through; "all" in a list, or an empty list, allows everything. */
export interface GraphFilter {
  query: string;
  nodeTypes: readonly string[];
  edgeTypes: readonly string[];
  provenances: readonly string[];
  origins: readonly string[];
}

/** The allowed values, or null when everything is allowed (so the common case tests nothing). */
function allowedValues(list: readonly string[]): Set<string> | null {
  return list.length === 0 || list.includes('all') ? null : new Set(list);
}

function fieldContains(field: string | undefined, query: string): boolean {
  return field !== undefined && field.toLowerCase().includes(query);
}

function matchesQuery(node: GraphNode, query: string): boolean {
  return (
    fieldContains(node.label, query) ||
    fieldContains(node.path, query) ||
    fieldContains(node.sourcePath, query) ||
    fieldContains(node.communityName, query)
  );
}

/**
 * Nodes and edges that pass the filter, in graph order. With a query, only matching nodes that
 * are linked to another matching node remain, unless no matching node is linked at all.
 */
export function filterGraph(graph: IndexedGraph, filter: GraphFilter): IndexedGraph {
  return filterWithDegrees(graph, filter).graph;
}

/** `filterGraph`, with each remaining node's degree in the result (aligned with its nodes). */
export function filterWithDegrees(graph: IndexedGraph, filter: GraphFilter): { graph: IndexedGraph; degrees: Int32Array } {
  const query = filter.query.trim().toLowerCase();
  const nodeTypes = allowedValues(filter.nodeTypes);
  const origins = allowedValues(filter.origins);
  const edgeTypes = allowedValues(filter.edgeTypes);
  const provenances = allowedValues(filter.provenances);
  const { source, target } = graph.index;
  const passes = nodeTypes === null && origins === null && query === '' ? null : passingNodes(graph.nodes, nodeTypes, origins, query);
  const degrees = new Int32Array(graph.nodes.length);
  const edgeKept = new Uint8Array(graph.edges.length);
  let keptEdges = 0;
  for (let edge = 0; edge < edgeKept.length; edge += 1) {
    const from = source[edge];
    const to = target[edge];
    if (from < 0 || to < 0 || (passes !== null && (passes[from] === 0 || passes[to] === 0))) continue;
    if ((edgeTypes !== null || provenances !== null) && !edgeAllowed(graph.edges[edge], edgeTypes, provenances)) continue;
    edgeKept[edge] = 1;
    keptEdges += 1;
    degrees[from] += 1;
    degrees[to] += 1;
  }
  // With a query, a node stays only as the end of a passing edge (one with a degree), unless
  // no edge passed at all.
  const onlyLinked = query !== '' && keptEdges > 0;
  const nodeKept = new Uint8Array(graph.nodes.length);
  let keptNodes = 0;
  for (let position = 0; position < nodeKept.length; position += 1) {
    if ((passes !== null && passes[position] === 0) || (onlyLinked && degrees[position] === 0)) continue;
    nodeKept[position] = 1;
    keptNodes += 1;
  }
  if (keptEdges === graph.edges.length && keptNodes === graph.nodes.length) {
    // Nothing was dropped: the graph itself is the result, and its index stays shared.
    return { graph, degrees };
  }
  const { graph: filtered, nodePositions } = selectSubgraph(graph, nodeKept, edgeKept);
  return { graph: filtered, degrees: nodePositions.map((position) => degrees[position]) };
}

function edgeAllowed(edge: GraphEdge, edgeTypes: Set<string> | null, provenances: Set<string> | null): boolean {
  return (edgeTypes === null || edgeTypes.has(edge.type)) && (provenances === null || provenances.has(edge.provenance));
}

function passingNodes(
  nodes: readonly GraphNode[],
  nodeTypes: Set<string> | null,
  origins: Set<string> | null,
  query: string,
): Uint8Array {
  const passes = new Uint8Array(nodes.length);
  for (let position = 0; position < nodes.length; position += 1) {
    const node = nodes[position];
    if (nodeTypes !== null && !nodeTypes.has(node.type)) continue;
    if (origins !== null && !origins.has(nodeOrigin(node))) continue;
    if (query === '' || matchesQuery(node, query)) passes[position] = 1;
  }
  return passes;
}
