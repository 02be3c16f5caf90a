import type { GraphEdge, GraphNode, KnowledgeGraph, NodeMeta } from './types';

/** A node as agents read it from the artifact; keys in this order. */
export interface NodeLinkNode {
  id: string;
  label: string;
  type: string;
  file_type: string;
  path: string;
  note_id: string;
  source_file: string;
  source_location: string;
  community: number;
  community_name: string;
  velloran_meta: NodeMeta;
}

/** An edge as agents read it from the artifact; keys in this order. */
export interface NodeLinkLink {
  id: string;
  source: string;
  target: string;
  relation: string;
  confidence: string;
  confidence_score: number;
  source_file?: string;
  source_location: string;
  heading: string;
}

export interface NodeLinkGraph {
  directed: false;
  multigraph: false;
  graph: Record<string, never>;
  nodes: NodeLinkNode[];
  links: NodeLinkLink[];
  hyperedges: never[];
}

/** The node record of a node; absent texts are written as "". */
export function toNodeLinkNode(node: GraphNode): NodeLinkNode {
  return {
    id: node.id,
    label: node.label,
    type: node.type,
    file_type: node.type,
    path: node.path ?? '',
    note_id: node.noteId ?? '',
    source_file: node.sourcePath ?? node.path ?? '',
    source_location: node.sourceLine ?? '',
    community: node.community,
    community_name: node.communityName,
    velloran_meta: node.meta,
  };
}

const CONFIDENCE = new Map([
  ['extracted', 'EXTRACTED'],
  ['inferred', 'INFERRED'],
  ['manual', 'MANUAL'],
]);

/** The link record of an edge; `source_file` is left out when the edge has no source path. */
export function toNodeLinkLink(edge: GraphEdge): NodeLinkLink {
  const link: Omit<NodeLinkLink, 'source_location' | 'heading'> = {
    id: edge.id,
    source: edge.source,
    target: edge.target,
    relation: edge.type,
    confidence: CONFIDENCE.get(edge.provenance) ?? edge.provenance.toUpperCase(),
    confidence_score: edge.confidence,
  };
  // Keys are added in record order, so `source_file` (when present) precedes the location.
  if (edge.sourcePath !== undefined) link.source_file = edge.sourcePath;
  return Object.assign(link, { source_location: edge.sourceLine ?? edge.heading ?? '', heading: edge.heading ?? '' });
}

/** The node-link form of a graph; edges are kept even when an end is not a node. */
export function toNodeLink(graph: KnowledgeGraph): NodeLinkGraph {
  return {
    directed: false,
    multigraph: false,
    graph: {},
    nodes: graph.nodes.map(toNodeLinkNode),
    links: graph.edges.map(toNodeLinkLink),
    hyperedges: [],
  };
}
