import { graphStats, graphStatsSteps, type GraphStats } from './analysis';
import { toNodeLink, toNodeLinkLink, toNodeLinkNode, type NodeLinkLink, type NodeLinkNode } from './nodeLink';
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
  const steps = graphArtifactSteps(input);
  const chunks: GraphChunk[] = [];
  for (;;) {
    const step = steps.next();
    if (step.done) return { manifest: step.value, chunks };
    if (step.value) chunks.push(step.value);
  }
}

/** Records converted, grouped or written as text between two pauses of `graphArtifactSteps`. */
export const ARTIFACT_RECORDS_PER_STEP = 250;

/**
 * The chunked artifact built a little at a time: it pauses (yields nothing) between batches of
 * records, yields each chunk once its text is made, and returns the manifest text. Whoever drives
 * it can give the page its thread back between steps and save each chunk as it comes, so a graph
 * of a hundred thousand nodes never holds the page for the whole build nor sits whole as text.
 * The graph must stay as it is until it returns.
 */
export function* graphArtifactSteps(input: GraphArtifactInput): Generator<GraphChunk | null, string, void> {
  const top = header(input, yield* pausing(graphStatsSteps(input.graph)));
  const nodeGroups = new Map<string, NodeLinkNode[]>();
  let done = 0;
  for (const node of input.graph.nodes) {
    addToGroup(nodeGroups, toNodeLinkNode(node), nodeGroup);
    if (++done % ARTIFACT_RECORDS_PER_STEP === 0) yield null;
  }
  const edgeGroups = new Map<string, NodeLinkLink[]>();
  for (const edge of input.graph.edges) {
    addToGroup(edgeGroups, toNodeLinkLink(edge), edgeGroup);
    if (++done % ARTIFACT_RECORDS_PER_STEP === 0) yield null;
  }
  const entries: ChunkEntry[] = [];
  function* emit(kind: 'nodes' | 'edges', groups: Map<string, unknown[]>, size: number): Generator<GraphChunk | null, void, void> {
    for (const [group, records] of groups) {
      for (let start = 0, n = 1; start < records.length; start += size, n += 1) {
        const end = Math.min(start + size, records.length);
        const path = `graph/${kind}-${group}-${n}.json`;
        entries.push({ path, kind, group, count: end - start });
        yield { path, content: yield* chunkText(kind, records, start, end) };
      }
    }
  }
  yield* emit('nodes', nodeGroups, NODES_PER_CHUNK);
  yield* emit('edges', edgeGroups, LINKS_PER_CHUNK);
  const manifest = {
    version: 2,
    format: 'velloran.graph.manifest',
    ...top,
    graph: { directed: false, multigraph: false, chunks: entries },
  };
  return JSON.stringify(manifest, null, 2);
}

/**
 * The text of one chunk, `JSON.stringify({ nodes, links })` with the records from `start` to `end`
 * as nodes or links, made a few records at a time with pauses between: a chunk of a thousand
 * symbols is text of half a megabyte.
 */
function* chunkText(kind: 'nodes' | 'edges', records: readonly unknown[], start: number, end: number): Generator<null, string, void> {
  const texts: string[] = [];
  for (let at = start; at < end; at += 1) {
    texts.push(JSON.stringify(records[at]));
    if ((at - start + 1) % ARTIFACT_RECORDS_PER_STEP === 0 && at + 1 < end) yield null;
  }
  const list = `[${texts.join(',')}]`;
  return kind === 'nodes' ? `{"nodes":${list},"links":[]}` : `{"nodes":[],"links":${list}}`;
}

/** The single-file index written when the chunked save fails. */
export function buildGraphIndex(input: GraphArtifactInput): string {
  return JSON.stringify({ ...header(input, graphStats(input.graph)), graph: toNodeLink(input.graph) }, null, 2);
}

/** A build that pauses with nothing, as one whose pauses are null. */
function* pausing<R>(steps: Generator<void, R, void>): Generator<null, R, void> {
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
    yield null;
  }
}

function header(
  input: GraphArtifactInput,
  // Counted on the graph itself: edges with a missing end still count.
  stats: GraphStats,
): {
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
    stats,
  };
}

/** Adds a record to its group; groups keep the order they first receive a record, records theirs. */
function addToGroup<T>(groups: Map<string, T[]>, record: T, groupOf: (record: T) => string): void {
  const group = groupOf(record);
  const list = groups.get(group);
  if (list) list.push(record);
  else groups.set(group, [record]);
}
