// The graph artifact in `.velloran/` read back into a graph, with the indexes the tools use.
// It is read again only when `graph.json` changed.

import type { EdgeType, GraphEdge, GraphNode, KnowledgeGraph, NodeLinkLink, NodeLinkNode, NodeType, Provenance } from '../graph';
import { ToolError } from './errors';
import type { VaultFs } from './vaultFs';
import fs from 'node:fs';
import path from 'node:path';

export const ARTIFACT_PATH = '.velloran/graph.json';
const CHUNK_PATH = /^graph\/(nodes|edges)-[A-Za-z0-9_-]+-\d+\.json$/;

export interface LoadedGraph {
  graph: KnowledgeGraph;
  /** Milliseconds since 1970, from the artifact's `generatedAt`. */
  generatedAt: number;
  kind: 'chunked' | 'index';
  sourceRoot: string | null;
  byId: Map<string, GraphNode>;
  edgeById: Map<string, GraphEdge>;
  /** For each node id, the edges with that node at either end, in graph order. */
  adjacency: Map<string, GraphEdge[]>;
}

interface ArtifactHeader {
  generatedAt?: string;
  sourceRoot?: string | null;
  format?: string;
  graph?: { chunks?: { path: string }[]; nodes?: NodeLinkNode[]; links?: NodeLinkLink[] };
}

export class GraphStore {
  private loaded: { stamp: string; graph: LoadedGraph } | null = null;

  constructor(private readonly files: VaultFs) {}

  /** The artifact's graph, or null when the vault has none yet. */
  load(): LoadedGraph | null {
    const stamp = this.stamp();
    if (stamp === null) return null;
    if (this.loaded?.stamp === stamp) return this.loaded.graph;
    const graph = this.read();
    this.loaded = { stamp, graph };
    return graph;
  }

  /** The artifact's graph; a tool error when there is none. */
  require(): LoadedGraph {
    const graph = this.load();
    if (graph === null) throw new ToolError('no graph artifact yet; call rebuild_graph');
    return graph;
  }

  /** Drops the graph read last (after this server rewrote the artifact). */
  invalidate(): void {
    this.loaded = null;
  }

  private stamp(): string | null {
    try {
      const info = fs.statSync(path.join(this.files.realVault(), ARTIFACT_PATH));
      return `${info.mtimeMs}:${info.size}:${info.ino}`;
    } catch {
      return null;
    }
  }

  private read(): LoadedGraph {
    const header = parseJson<ArtifactHeader>(this.files.readText(ARTIFACT_PATH), ARTIFACT_PATH);
    const nodes: NodeLinkNode[] = [];
    const links: NodeLinkLink[] = [];
    const chunked = header.format === 'velloran.graph.manifest';
    if (chunked) {
      for (const chunk of header.graph?.chunks ?? []) {
        if (!CHUNK_PATH.test(chunk.path)) throw new ToolError(`graph artifact lists a bad chunk path: ${chunk.path}`);
        const body = parseJson<{ nodes?: NodeLinkNode[]; links?: NodeLinkLink[] }>(
          this.files.readText(`.velloran/${chunk.path}`),
          chunk.path,
        );
        for (const node of body.nodes ?? []) nodes.push(node);
        for (const link of body.links ?? []) links.push(link);
      }
    } else {
      nodes.push(...(header.graph?.nodes ?? []));
      links.push(...(header.graph?.links ?? []));
    }
    const graph = { nodes: nodes.map(fromNodeRecord), edges: links.map(fromLinkRecord) };
    const generatedAt = Date.parse(header.generatedAt ?? '');
    return {
      graph,
      generatedAt: Number.isNaN(generatedAt) ? 0 : generatedAt,
      kind: chunked ? 'chunked' : 'index',
      sourceRoot: header.sourceRoot ?? null,
      ...indexes(graph),
    };
  }
}

function parseJson<T>(text: string, name: string): T {
  try {
    return JSON.parse(text) as T;
  } catch {
    throw new ToolError(`graph artifact file is not valid JSON: ${name}`);
  }
}

/** A node of the graph from its artifact record (the inverse of the artifact writer's record). */
export function fromNodeRecord(record: NodeLinkNode): GraphNode {
  const node: GraphNode = {
    id: record.id,
    type: record.type as NodeType,
    label: record.label,
    community: record.community,
    communityName: record.community_name,
    meta: record.velloran_meta ?? {},
  };
  if (record.path) node.path = record.path;
  if (record.note_id) node.noteId = record.note_id;
  if (record.source_file && record.source_file !== record.path) node.sourcePath = record.source_file;
  if (record.source_location !== '' && record.source_location !== undefined) node.sourceLine = String(record.source_location);
  return node;
}

export function fromLinkRecord(record: NodeLinkLink): GraphEdge {
  const edge: GraphEdge = {
    id: record.id,
    source: record.source,
    target: record.target,
    type: record.relation as EdgeType,
    provenance: record.confidence.toLowerCase() as Provenance,
    confidence: record.confidence_score,
  };
  if (record.source_file !== undefined) edge.sourcePath = record.source_file;
  if (record.heading) edge.heading = record.heading;
  if (record.source_location !== '' && record.source_location !== record.heading) edge.sourceLine = String(record.source_location);
  return edge;
}

function indexes(graph: KnowledgeGraph): Pick<LoadedGraph, 'byId' | 'edgeById' | 'adjacency'> {
  const byId = new Map(graph.nodes.map((node) => [node.id, node]));
  const edgeById = new Map<string, GraphEdge>();
  const adjacency = new Map<string, GraphEdge[]>();
  const add = (id: string, edge: GraphEdge) => {
    const list = adjacency.get(id);
    if (list) list.push(edge);
    else adjacency.set(id, [edge]);
  };
  for (const edge of graph.edges) {
    edgeById.set(edge.id, edge);
    add(edge.source, edge);
    if (edge.target !== edge.source) add(edge.target, edge);
  }
  return { byId, edgeById, adjacency };
}
