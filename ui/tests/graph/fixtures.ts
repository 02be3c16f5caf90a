import { IndexedGraph, type EdgeType, type GraphEdge, type GraphNode, type GraphViewRequest, type Note, type NodeType, type Provenance } from '../../src/graph';

const TYPE_BY_PREFIX: Record<string, NodeType> = {
  note: 'note',
  tag: 'tag',
  folder: 'folder',
  file: 'file',
  symbol: 'symbol',
  package: 'package',
  artifact: 'artifact',
};
const REPO_PREFIXES = new Set(['folder', 'file', 'symbol', 'package', 'artifact']);

/** A note whose title is its file name without ".md". */
export function note(path: string, content = '', title = path.replace(/^.*\//, '').replace(/\.md$/, '')): Note {
  return { id: path, title, path, content, updatedAt: '2024-01-01T00:00:00.000Z' };
}

/** A node whose type and origin follow its id prefix ("symbol:x" is a repo symbol labelled "x"). */
export function node(id: string, fields: Partial<GraphNode> = {}): GraphNode {
  const prefix = id.slice(0, id.indexOf(':'));
  return {
    id,
    type: TYPE_BY_PREFIX[prefix] ?? 'note',
    label: id.slice(prefix.length + 1),
    community: 0,
    communityName: 'Test',
    meta: REPO_PREFIXES.has(prefix) ? { origin: 'repo' } : {},
    ...fields,
  };
}

/** "a>b" is a `links_to` edge; "a>b|calls" and "a>b|calls|inferred" set type and provenance. */
export function edge(spec: string): GraphEdge {
  const [ends, type = 'links_to', provenance = 'extracted'] = spec.split('|');
  const [source, target] = ends.split('>');
  return {
    id: `edge:${source}:${type}:${target}`,
    source,
    target,
    type: type as EdgeType,
    provenance: provenance as Provenance,
    confidence: provenance === 'inferred' ? 0.68 : 1,
  };
}

/**
 * A graph from edge specs separated by spaces; nodes are created in order of first appearance.
 * `nodes` lists extra (or pre-built) nodes, which come first.
 */
export function graph(edges: string, nodes: (string | GraphNode)[] = []): IndexedGraph {
  const byId = new Map<string, GraphNode>();
  for (const item of nodes) {
    const built = typeof item === 'string' ? node(item) : item;
    byId.set(built.id, built);
  }
  const edgeList = edges.split(/\s+/).filter(Boolean).map(edge);
  for (const { source, target } of edgeList) {
    for (const id of [source, target]) if (!byId.has(id)) byId.set(id, node(id));
  }
  return new IndexedGraph([...byId.values()], edgeList);
}

export const ids = (items: { id: string }[]) => items.map((item) => item.id);

/** A request for the whole graph with every filter open. */
export const GLOBAL: GraphViewRequest = {
  graphMode: 'global',
  activeNodeId: null,
  graphDepth: 1,
  graphQuery: '',
  graphNodeType: 'all',
  graphEdgeType: 'all',
  graphProvenance: 'all',
  graphOrigin: 'all',
  hiddenCommunities: [],
  expandedNodeIds: [],
  shouldScale: false,
  pathSourceId: '',
  pathTargetId: '',
};
