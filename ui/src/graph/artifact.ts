import { graphStats, type GraphStats } from './analysis';
import { toNodeLink, toNodeLinkLink, toNodeLinkNode, type NodeLinkLink, type NodeLinkNode } from './nodeLink';
import { ArtifactChunkTexts } from './artifactChunkTexts';
import type { GraphEdge, GraphNode, KnowledgeGraph, SourceGitStatus } from './types';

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

/** The node group a node record (or a node: its type and meta) is chunked under. */
export function nodeGroup(record: Pick<NodeLinkNode, 'type' | 'velloran_meta'>): string {
  // Documentation headings are the source-root nodes left for "repo".
  return SOURCE_NODE_GROUPS.get(record.type) ?? (record.velloran_meta.origin === 'repo' ? 'repo' : 'vault');
}

/** The edge group of a link record: its relation, made safe for a file name. */
export function edgeGroup(record: Pick<NodeLinkLink, 'relation'>): string {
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

/** Records converted or grouped between two pauses of `graphArtifactSteps`. */
const RECORDS_PER_STEP = 2000;

/**
 * The chunked artifact built a little at a time: it pauses (yields nothing) between batches of
 * records, yields each chunk once its text is made, and returns the manifest text. Whoever drives
 * it can give the page its thread back between steps and save each chunk as it comes, so a graph
 * of a hundred thousand nodes never holds the page for the whole build. Given the `texts` of the
 * last build, a chunk made of the same objects takes its text from there: after an edit only the
 * chunks around it are converted and written out. The graph must stay as it is until it returns.
 */
export function* graphArtifactSteps(
  input: GraphArtifactInput,
  texts: ArtifactChunkTexts = new ArtifactChunkTexts(),
): Generator<GraphChunk | null, string, void> {
  texts.begin();
  const top = header(input);
  yield null;
  // Grouped as graph objects, converted to records only for a chunk whose text is not kept.
  const nodeGroups = new Map<string, GraphNode[]>();
  let done = 0;
  for (const node of input.graph.nodes) {
    addToGroup(nodeGroups, node, nodeGroup({ type: node.type, velloran_meta: node.meta }));
    if (++done % RECORDS_PER_STEP === 0) yield null;
  }
  const edgeGroups = new Map<string, GraphEdge[]>();
  const edgeGroupByRelation = new Map<string, string>();
  for (const edge of input.graph.edges) {
    let group = edgeGroupByRelation.get(edge.type);
    if (group === undefined) edgeGroupByRelation.set(edge.type, (group = edgeGroup({ relation: edge.type })));
    addToGroup(edgeGroups, edge, group);
    if (++done % RECORDS_PER_STEP === 0) yield null;
  }
  const entries: ChunkEntry[] = [];
  function* emit<T extends object>(kind: 'nodes' | 'edges', groups: Map<string, T[]>, size: number, record: (item: T) => unknown): Generator<GraphChunk, void, void> {
    for (const [group, items] of groups) {
      for (let start = 0, n = 1; start < items.length; start += size, n += 1) {
        const slice = items.slice(start, start + size);
        const path = `graph/${kind}-${group}-${n}.json`;
        const content = texts.text(path, slice, () => {
          const records = slice.map(record);
          return JSON.stringify(kind === 'nodes' ? { nodes: records, links: [] } : { nodes: [], links: records });
        });
        entries.push({ path, kind, group, count: slice.length });
        yield { path, content };
      }
    }
  }
  yield* emit('nodes', nodeGroups, NODES_PER_CHUNK, toNodeLinkNode);
  yield* emit('edges', edgeGroups, LINKS_PER_CHUNK, toNodeLinkLink);
  texts.finish();
  const manifest = {
    version: 2,
    format: 'velloran.graph.manifest',
    ...top,
    graph: { directed: false, multigraph: false, chunks: entries },
  };
  return JSON.stringify(manifest, null, 2);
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

/** Adds an item to its group; groups keep the order they first receive an item, items theirs. */
function addToGroup<T>(groups: Map<string, T[]>, item: T, group: string): void {
  const list = groups.get(group);
  if (list) list.push(item);
  else groups.set(group, [item]);
}
