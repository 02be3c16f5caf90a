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
    velloran_meta: { ...node.meta },
  };
}

/** The link record of an edge; `source_file` is left out when the edge has no source path. */
export function toNodeLinkLink(edge: GraphEdge): NodeLinkLink {
  const head = {
    id: edge.id,
    source: edge.source,
    target: edge.target,
    relation: edge.type,
    confidence: edge.provenance.toUpperCase(),
    confidence_score: edge.confidence,
  };
  const tail = { source_location: edge.sourceLine ?? edge.heading ?? '', heading: edge.heading ?? '' };
  return edge.sourcePath === undefined ? { ...head, ...tail } : { ...head, source_file: edge.sourcePath, ...tail };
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
