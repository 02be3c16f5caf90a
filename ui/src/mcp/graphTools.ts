// The graph tools' answers, computed on the artifact's graph with the app's own query modules.

import { filterGraph, findPath, graphStats, MAX_PATH_EDGES, type GraphEdge, type GraphNode } from '../graph';
import { ToolError } from './errors';
import type { LoadedGraph } from './graphStore';
import { page } from './paging';

/** A node as lists show it: what identifies it and where it lives. */
export function compactNode(node: GraphNode): Record<string, unknown> {
  const compact: Record<string, unknown> = { id: node.id, type: node.type, label: node.label };
  if (node.path) compact.path = node.path;
  if (node.sourcePath) compact.sourcePath = node.sourcePath;
  if (node.sourceLine) compact.sourceLine = node.sourceLine;
  return compact;
}

export function compactEdge(edge: GraphEdge): Record<string, unknown> {
  return { id: edge.id, source: edge.source, target: edge.target, type: edge.type };
}

export function nodeOf(loaded: LoadedGraph, id: string): GraphNode {
  const node = loaded.byId.get(id);
  if (!node) throw new ToolError(`no node with id ${JSON.stringify(id)}`);
  return node;
}

export interface QueryInput {
  text?: string;
  nodeType?: string;
  edgeType?: string;
  provenance?: string;
  origin?: 'all' | 'notes' | 'repo';
  limit: number;
  cursor?: string;
}

/** The graph panel's filters over the whole graph: matching nodes, paged, and the edge count. */
export function queryGraph(loaded: LoadedGraph, input: QueryInput) {
  const origins = input.origin === 'notes' ? ['vault'] : input.origin === 'repo' ? ['repo'] : ['all'];
  const filtered = filterGraph(loaded.graph, {
    query: input.text ?? '',
    nodeTypes: [input.nodeType ?? 'all'],
    edgeTypes: [input.edgeType ?? 'all'],
    provenances: [input.provenance ?? 'all'],
    origins,
  });
  const nodes = page(filtered.nodes, input.limit, input.cursor);
  return { ...nodes, items: nodes.items.map(compactNode), edges: filtered.edges.length };
}

/** One node with all it carries, its degree and its edge counts by type. */
export function getNode(loaded: LoadedGraph, id: string) {
  const node = nodeOf(loaded, id);
  const edges = loaded.adjacency.get(id) ?? [];
  const byType: Record<string, { out: number; in: number }> = {};
  for (const edge of edges) {
    const counts = (byType[edge.type] ??= { out: 0, in: 0 });
    if (edge.source === id) counts.out += 1;
    if (edge.target === id) counts.in += 1;
  }
  return { ...node, degree: edges.reduce((sum, edge) => sum + (edge.source === edge.target ? 2 : 1), 0), edges: byType };
}

interface Reached {
  node: GraphNode;
  distance: number;
  via: GraphEdge;
}

/**
 * Breadth-first from `id` over the edges `step` allows, up to `depth` edges away: each node
 * once, with the edge it was first reached by. The order is the search order.
 */
function reach(loaded: LoadedGraph, id: string, depth: number, step: (edge: GraphEdge, from: string) => string | null): Reached[] {
  nodeOf(loaded, id);
  const seen = new Set([id]);
  const reached: Reached[] = [];
  let frontier = [id];
  for (let distance = 1; distance <= depth && frontier.length > 0; distance += 1) {
    const next: string[] = [];
    for (const from of frontier) {
      for (const edge of loaded.adjacency.get(from) ?? []) {
        const other = step(edge, from);
        if (other === null || seen.has(other)) continue;
        seen.add(other);
        next.push(other);
        const node = loaded.byId.get(other);
        if (node) reached.push({ node, distance, via: edge });
      }
    }
    frontier = next;
  }
  return reached;
}

const either = (edge: GraphEdge, from: string): string => (edge.source === from ? edge.target : edge.source);

function reachedPage(reached: Reached[], limit: number, cursor: string | undefined) {
  const result = page(reached, limit, cursor);
  return {
    ...result,
    items: result.items.map(({ node, distance, via }) => ({ ...compactNode(node), distance, via: compactEdge(via) })),
  };
}

/** The nodes within `depth` edges of a node, over edges of every type in both directions. */
export function getNeighbors(loaded: LoadedGraph, id: string, depth: number, limit: number, cursor?: string) {
  return { center: compactNode(nodeOf(loaded, id)), ...reachedPage(reach(loaded, id, depth, either), limit, cursor) };
}

/** The relations along which the source depends on the target. */
const DEPENDS = new Set(['imports', 'calls', 'references', 'links_to']);

/** What depends on a node: the sources of `imports`, `calls`, `references` and `links_to` edges into it, transitively. */
export function impactOf(loaded: LoadedGraph, id: string, depth: number, limit: number, cursor?: string) {
  const dependents = reach(loaded, id, depth, (edge, from) => (edge.target === from && DEPENDS.has(edge.type) ? edge.source : null));
  return { node: compactNode(nodeOf(loaded, id)), ...reachedPage(dependents, limit, cursor) };
}

/** The shortest path between two nodes by the graph panel's rule (at most 8 edges). */
export function shortestPath(loaded: LoadedGraph, from: string, to: string) {
  nodeOf(loaded, from);
  nodeOf(loaded, to);
  const result = findPath(loaded.graph, from, to, MAX_PATH_EDGES);
  return { found: result.found, nodes: result.nodes.map(compactNode), edges: result.edges.map(compactEdge) };
}

/** Why an edge exists: its type, provenance, confidence and where it was found. */
export function explainEdge(loaded: LoadedGraph, input: { id?: string; source?: string; target?: string }) {
  let edges: GraphEdge[];
  if (input.id) {
    const edge = loaded.edgeById.get(input.id);
    if (!edge) throw new ToolError(`no edge with id ${JSON.stringify(input.id)}`);
    edges = [edge];
  } else if (input.source && input.target) {
    const { source, target } = input;
    nodeOf(loaded, source);
    nodeOf(loaded, target);
    edges = (loaded.adjacency.get(source) ?? []).filter(
      (edge) => (edge.source === source && edge.target === target) || (edge.source === target && edge.target === source),
    );
  } else {
    throw new ToolError('give an edge id, or both source and target');
  }
  return {
    edges: edges.slice(0, 50).map((edge) => ({
      ...edge,
      sourceLabel: loaded.byId.get(edge.source)?.label ?? null,
      targetLabel: loaded.byId.get(edge.target)?.label ?? null,
    })),
    truncated: edges.length > 50,
  };
}

export function statsOf(loaded: LoadedGraph) {
  return graphStats(loaded.graph);
}
