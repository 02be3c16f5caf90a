// The graph artifact in `.velloran/` read back into a graph, with the indexes the tools use.
// It is read again only when `graph.json` changed.

import { IndexedGraph, type EdgeType, type GraphEdge, type GraphStats, type GraphNode, type KnowledgeGraph, type NodeLinkLink, type NodeLinkNode, type NodeType, type Provenance } from '../graph';
import { ToolError } from './errors';
import type { VaultFs } from './vaultFs';
import fs from 'node:fs';
import path from 'node:path';

export const ARTIFACT_PATH = '.velloran/graph.json';
const CHUNK_PATH = /^graph\/(nodes|edges)-[A-Za-z0-9_-]+-\d+\.json$/;

export interface LoadedGraph {
  graph: IndexedGraph;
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
  stats?: GraphStats;
  graph?: { chunks?: { path: string; kind?: string; group?: string }[]; nodes?: NodeLinkNode[]; links?: NodeLinkLink[] };
}

/** What graph_stats needs: the manifest's facts and the notes the graph holds. */
export interface ArtifactSummary {
  kind: 'chunked' | 'index';
  generatedAt: number;
  sourceRoot: string | null;
  stats: GraphStats | null;
  /** The note ids of the graph's note nodes. */
  noteIds: Set<string>;
}

export class GraphStore {
  private loaded: { stamp: string; graph: LoadedGraph } | null = null;
  private summarised: { stamp: string; summary: ArtifactSummary } | null = null;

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

  /**
   * The artifact's manifest facts and note ids, without reading the whole graph: of a chunked
   * artifact only the vault's node chunks are read. Null when the vault has no artifact.
   */
  summary(): ArtifactSummary | null {
    const stamp = this.stamp();
    if (stamp === null) return null;
    if (this.summarised?.stamp === stamp) return this.summarised.summary;
    const loaded = this.loaded?.stamp === stamp ? this.loaded.graph : null;
    const header = this.header();
    const noteIds = new Set<string>();
    if (loaded) {
      for (const node of loaded.graph.nodes) if (node.noteId) noteIds.add(node.noteId);
    } else if (header.format === 'velloran.graph.manifest') {
      for (const chunk of header.graph?.chunks ?? []) {
        if (chunk.kind !== 'nodes' || chunk.group !== 'vault') continue;
        for (const node of this.chunk(chunk.path).nodes ?? []) if (node.note_id) noteIds.add(node.note_id);
      }
    } else {
      for (const node of header.graph?.nodes ?? []) if (node.note_id) noteIds.add(node.note_id);
    }
    const summary = { ...facts(header), stats: header.stats ?? null, noteIds };
    this.summarised = { stamp, summary };
    return summary;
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
    this.summarised = null;
  }

  private stamp(): string | null {
    try {
      const info = fs.statSync(path.join(this.files.realVault(), ARTIFACT_PATH));
      return `${info.mtimeMs}:${info.size}:${info.ino}`;
    } catch {
      return null;
    }
  }

  private header(): ArtifactHeader {
    return parseJson<ArtifactHeader>(this.files.readText(ARTIFACT_PATH), ARTIFACT_PATH);
  }

  private chunk(chunkPath: string): { nodes?: NodeLinkNode[]; links?: NodeLinkLink[] } {
    if (!CHUNK_PATH.test(chunkPath)) throw new ToolError(`graph artifact lists a bad chunk path: ${chunkPath}`);
    return parseJson(this.files.readText(`.velloran/${chunkPath}`), chunkPath);
  }

  private read(): LoadedGraph {
    const header = this.header();
    const nodes: NodeLinkNode[] = [];
    const links: NodeLinkLink[] = [];
    if (header.format === 'velloran.graph.manifest') {
      for (const chunk of header.graph?.chunks ?? []) {
        const body = this.chunk(chunk.path);
        for (const node of body.nodes ?? []) nodes.push(node);
        for (const link of body.links ?? []) links.push(link);
      }
    } else {
      nodes.push(...(header.graph?.nodes ?? []));
      links.push(...(header.graph?.links ?? []));
    }
    const graph = new IndexedGraph(nodes.map(fromNodeRecord), links.map(fromLinkRecord));
    return { graph, ...facts(header), ...indexes(graph) };
  }
}

function facts(header: ArtifactHeader): Pick<ArtifactSummary, 'kind' | 'generatedAt' | 'sourceRoot'> {
  const generatedAt = Date.parse(header.generatedAt ?? '');
  return {
    kind: header.format === 'velloran.graph.manifest' ? 'chunked' : 'index',
    generatedAt: Number.isNaN(generatedAt) ? 0 : generatedAt,
    sourceRoot: header.sourceRoot ?? null,
  };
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
