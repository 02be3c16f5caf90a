import { graphStats, type GraphStats } from './analysis';
import { toNodeLink, type NodeLinkLink, type NodeLinkNode } from './nodeLink';
import type { KnowledgeGraph, SourceGitStatus } from './types';

export const NODES_PER_CHUNK = 1000;
export const LINKS_PER_CHUNK = 2000;

/** What an artifact is built from. */
export interface GraphArtifactInput {
  /** Milliseconds since 1970-01-01 UTC. */
  generatedAt: number;
  vaultPath: string;
  sourceRoot?: string | null;
  sourceGit?: SourceGitStatus | null;
  graph: KnowledgeGraph;
}

/** One chunk file: its path below `.velloran` and its whole text. */
export interface GraphChunk {
  path: string;
  content: string;
}

export interface ChunkEntry {
  path: string;
  kind: 'nodes' | 'edges';
  group: string;
  count: number;
}

export interface GraphArtifact {
  manifest: string;
  chunks: GraphChunk[];
}

const SOURCE_NODE_GROUPS = new Map([
  ['symbol', 'symbols'],
  ['component', 'symbols'],
  ['file', 'structure'],
  ['folder', 'structure'],
  ['package', 'packages'],
]);

/** The node group a node record is chunked under. */
export function nodeGroup(record: NodeLinkNode): string {
  // Documentation headings are the source-root nodes left for "repo".
  return SOURCE_NODE_GROUPS.get(record.type) ?? (record.velloran_meta.origin === 'repo' ? 'repo' : 'vault');
}

/** The edge group of a link record: its relation, made safe for a file name. */
export function edgeGroup(record: NodeLinkLink): string {
  return (record.relation || 'related_to').replace(/[^A-Za-z0-9_-]/g, '_');
}

/** The chunked artifact: a manifest text and the chunk files it lists. */
export function buildGraphArtifact(input: GraphArtifactInput): GraphArtifact {
  const nodeLink = toNodeLink(input.graph);
  const chunks: GraphChunk[] = [];
  const entries: ChunkEntry[] = [];
  const emit = (kind: 'nodes' | 'edges', groups: Map<string, unknown[]>, size: number) => {
    for (const [group, records] of groups) {
      for (let start = 0, n = 1; start < records.length; start += size, n += 1) {
        const slice = records.slice(start, start + size);
        const path = `graph/${kind}-${group}-${n}.json`;
        const body = kind === 'nodes' ? { nodes: slice, links: [] } : { nodes: [], links: slice };
        chunks.push({ path, content: JSON.stringify(body) });
        entries.push({ path, kind, group, count: slice.length });
      }
    }
  };
  emit('nodes', groupBy(nodeLink.nodes, nodeGroup), NODES_PER_CHUNK);
  emit('edges', groupBy(nodeLink.links, edgeGroup), LINKS_PER_CHUNK);
  const manifest = {
    version: 2,
    format: 'velloran.graph.manifest',
    ...header(input),
    graph: { directed: false, multigraph: false, chunks: entries },
  };
  return { manifest: JSON.stringify(manifest, null, 2), chunks };
}

/** The single-file index written when the chunked save fails. */
export function buildGraphIndex(input: GraphArtifactInput): string {
  return JSON.stringify({ ...header(input), graph: toNodeLink(input.graph) }, null, 2);
}

function header(input: GraphArtifactInput): {
  generatedAt: string;
  vaultPath: string;
  sourceRoot: string | null;
  sourceGit: SourceGitStatus | null;
  stats: GraphStats;
} {
  return {
    generatedAt: new Date(input.generatedAt).toISOString(),
    vaultPath: input.vaultPath,
    sourceRoot: input.sourceRoot ?? null,
    sourceGit: input.sourceGit ?? null,
    // Counted on the graph itself: edges with a missing end still count.
    stats: graphStats(input.graph),
  };
}

/** Groups in the order they first receive a record, records in their order. */
function groupBy<T>(records: readonly T[], groupOf: (record: T) => string): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const record of records) {
    const group = groupOf(record);
    const list = groups.get(group);
    if (list) list.push(record);
    else groups.set(group, [record]);
  }
  return groups;
}
