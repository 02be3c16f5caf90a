// The pieces every stage of the source graph builder shares: its two maps and its edge records.
import type { EdgeType, GraphEdge, GraphNode } from './types';

/**
 * Nodes in insertion order. Some kinds are put (a node with the same id is replaced in place),
 * others only added when their id is new.
 */
export class NodeMap {
  private readonly byId = new Map<string, GraphNode>();

  put(node: GraphNode): void {
    this.byId.set(node.id, node);
  }

  /** Adds the node unless one with its id exists; says whether it was added. */
  addNew(node: GraphNode): boolean {
    if (this.byId.has(node.id)) return false;
    this.byId.set(node.id, node);
    return true;
  }

  has(id: string): boolean {
    return this.byId.has(id);
  }

  get(id: string): GraphNode | undefined {
    return this.byId.get(id);
  }

  values(): GraphNode[] {
    return [...this.byId.values()];
  }
}

/** Edges in insertion order; the first edge with an id wins. */
export class EdgeMap {
  private readonly byId = new Map<string, GraphEdge>();

  add(edge: GraphEdge): void {
    if (!this.byId.has(edge.id)) this.byId.set(edge.id, edge);
  }

  values(): GraphEdge[] {
    return [...this.byId.values()];
  }
}

/** What the stages of one build share. */
export interface SourceGraphContext {
  /** The source root with "/" separators and no trailing "/". */
  rootPath: string;
  nodes: NodeMap;
  edges: EdgeMap;
  /** Relative path of every file record → its file node id. */
  fileIds: Map<string, string>;
  /** `titleKey` of each note title → that note's node id (later notes win). */
  noteIds: Map<string, string>;
}

/** The root path joined with a root-relative path. */
export function fullPath(context: SourceGraphContext, relativePath: string): string {
  return `${context.rootPath}/${relativePath}`;
}

export function fileNodeId(relativePath: string): string {
  return `file:${relativePath}`;
}

/** Everything but the two ends that tells one source-graph edge from another. */
export interface EdgeDetails {
  /** Appended to the id after ":" (the key slug of a specifier or link target). */
  idSuffix?: string;
  /** Set for inferred edges; extracted edges have confidence 1. */
  confidence?: number;
  sourceLine?: number | string;
  heading?: string;
}

/** An edge of the source graph, with the id scheme "edge:" source ":" type ":" target. */
export function repoEdge(
  source: string,
  type: EdgeType,
  target: string,
  sourcePath: string,
  details: EdgeDetails = {},
): GraphEdge {
  const id = `edge:${source}:${type}:${target}`;
  const edge: GraphEdge = {
    id: details.idSuffix === undefined ? id : `${id}:${details.idSuffix}`,
    source,
    target,
    type,
    provenance: details.confidence === undefined ? 'extracted' : 'inferred',
    confidence: details.confidence ?? 1,
    sourcePath,
  };
  if (details.sourceLine !== undefined) edge.sourceLine = String(details.sourceLine);
  if (details.heading !== undefined) edge.heading = details.heading;
  return edge;
}

/** The part of a relative path before its last "/" ("" at the root). */
export function directoryOf(relativePath: string): string {
  const slash = relativePath.lastIndexOf('/');
  return slash < 0 ? '' : relativePath.slice(0, slash);
}
