// The pieces every stage of the source graph builder shares: its two maps and its edge records.
import type { EdgeType, GraphEdge, GraphNode } from './types';

/**
 * Nodes in insertion order. Some kinds are put (a node with the same id is replaced in place),
 * others only added when their id is new. Symbol nodes, the bulk of a large graph, may be placed
 * by position instead (`putNew`, `replaceAt`) when ids decompose (see `EdgeMap`): their ids
 * ("symbol:" + path + "#" + name) then meet no other node's, and the builder tracks them per file.
 */
export class NodeMap {
  private readonly list: GraphNode[] = [];
  private readonly indexById = new Map<string, number>();

  constructor(private readonly idsDecompose: boolean) {}

  put(node: GraphNode): void {
    const index = this.indexById.get(node.id);
    if (index === undefined) this.indexById.set(node.id, this.list.push(node) - 1);
    else this.list[index] = node;
  }

  /** Adds the node unless one with its id exists. */
  addNew(node: GraphNode): void {
    if (!this.indexById.has(node.id)) this.indexById.set(node.id, this.list.push(node) - 1);
  }

  has(id: string): boolean {
    return this.indexById.has(id);
  }

  get(id: string): GraphNode | undefined {
    const index = this.indexById.get(id);
    return index === undefined ? undefined : this.list[index];
  }

  /** Puts a node whose id its caller has not put before; answers its position for `replaceAt`. */
  putNew(node: GraphNode): number {
    if (this.idsDecompose) return this.list.push(node) - 1;
    this.put(node);
    return -1;
  }

  /** Replaces the node that `putNew` placed at `position`. */
  replaceAt(position: number, node: GraphNode): void {
    if (position >= 0) this.list[position] = node;
    else this.put(node);
  }

  values(): GraphNode[] {
    return this.list;
  }
}

/**
 * Edges in insertion order; the first edge with an id wins. The builder adds the edges it knows
 * to be new (`defines` and `calls`, tracked per file) with `addNew`, which skips the lookup when
 * `idsDecompose` is set: when no relative path holds ":" or appears twice, such an id splits back
 * into one source, type and target, so no other edge can share it.
 */
export class EdgeMap {
  private readonly list: GraphEdge[] = [];
  private readonly ids = new Set<string>();

  constructor(private readonly idsDecompose: boolean) {}

  add(edge: GraphEdge): void {
    if (this.ids.has(edge.id)) return;
    this.ids.add(edge.id);
    this.list.push(edge);
  }

  /** Adds an edge whose (source, type, target) its caller has not added before. */
  addNew(edge: GraphEdge): void {
    if (this.idsDecompose) this.list.push(edge);
    else this.add(edge);
  }

  values(): GraphEdge[] {
    return this.list;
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

/** The front of the id of every edge of one type from one source. */
export function edgeIdPrefix(source: string, type: EdgeType): string {
  return `edge:${source}:${type}:`;
}

/**
 * An edge of the source graph, with the id scheme "edge:" source ":" type ":" target. Callers
 * that add many edges from one source pass the id prefix they keep, so ids share it.
 */
export function repoEdge(
  source: string,
  type: EdgeType,
  target: string,
  sourcePath: string,
  details: EdgeDetails = {},
  idPrefix = edgeIdPrefix(source, type),
): GraphEdge {
  const id = idPrefix + target;
  const edge: GraphEdge = {
    id: details.idSuffix === undefined ? id : `${id}:${details.idSuffix}`,
    source,
    target,
    type,
    provenance: details.confidence === undefined ? 'extracted' : 'inferred',
    confidence: details.confidence ?? 1,
    sourcePath,
  };
  if (details.sourceLine !== undefined) edge.sourceLine = lineText(details.sourceLine);
  if (details.heading !== undefined) edge.heading = details.heading;
  return edge;
}

/** The part of a relative path before its last "/" ("" at the root). */
export function directoryOf(relativePath: string): string {
  const slash = relativePath.lastIndexOf('/');
  return slash < 0 ? '' : relativePath.slice(0, slash);
}

const lineTexts: string[] = [];

/** A line number as decimal text; the texts of small numbers are shared between nodes and edges. */
export function lineText(line: number | string): string {
  if (typeof line === 'string') return line;
  if (line >= 4096) return String(line);
  return (lineTexts[line] ??= String(line));
}
