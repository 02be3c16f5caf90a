// The MCP server: the vault's notes and its graph as tools and resources for coding agents.

import { McpServer, ResourceTemplate } from '@modelcontextprotocol/sdk/server/mcp.js';
import { z } from 'zod';
import { APP_VERSION } from '../workspace/agents/version';
import { reasonOf, ToolError } from './errors';
import { GraphStore, type ArtifactSummary, type LoadedGraph } from './graphStore';
import { compactNode, explainEdge, getNeighbors, getNode, impactOf, queryGraph, shortestPath, statsOf } from './graphTools';
import type { ListedNote } from './noteListing';
import { searchNotes } from './noteSearch';
import { page } from './paging';
import { rebuildGraph } from './rebuild';
import { VaultFs } from './vaultFs';
import { VaultNotes } from './vaultNotes';

export interface ServerConfig {
  vault: string;
  /** The source root, read only; null when none is served. */
  project: string | null;
  /** The velloran-headless runner that walks the source root, or null when none was found. */
  runner: string | null;
  now?: () => number;
}

/** The tools the server offers; the agent contract names exactly these. */
export const TOOL_NAMES = [
  'graph_stats',
  'query_graph',
  'get_node',
  'get_neighbors',
  'shortest_path',
  'explain_edge',
  'impact_of',
  'list_notes',
  'search_notes',
  'search_symbols',
  'read_note',
  'create_note',
  'write_note',
  'rename_note',
  'delete_note',
  'rebuild_graph',
] as const;

const NOTE_URI = 'velloran://note/';
const READ_CHARS = 100_000;

type Answer = { content: { type: 'text'; text: string }[]; isError?: boolean };

const limit = (fallback: number, max: number) => z.number().int().min(1).max(max).default(fallback).describe(`at most this many items (default ${fallback}, max ${max})`);
const cursor = z.string().optional().describe('the cursor of the previous page');

export function createServer(config: ServerConfig): McpServer {
  const now = config.now ?? Date.now;
  const files = new VaultFs(config.vault);
  const notes = new VaultNotes(files);
  const graphs = new GraphStore(files);
  const server = new McpServer({ name: 'velloran', version: APP_VERSION }, { capabilities: { tools: {}, resources: {} } });
  // Every failure reaches the agent as one line; a schema failure would otherwise span several.
  (server as unknown as { createToolError: (message: string) => Answer }).createToolError = (message) => fail(message);

  const tool = <Shape extends z.ZodRawShape>(
    name: (typeof TOOL_NAMES)[number],
    description: string,
    shape: Shape,
    run: (args: z.infer<z.ZodObject<Shape>>) => unknown,
  ) => {
    server.registerTool(name, { description, inputSchema: z.object(shape).strict() }, (async (args: z.infer<z.ZodObject<Shape>>) => {
      try {
        return answer(await run(args));
      } catch (error) {
        return fail(reasonOf(error));
      }
    }) as never);
  };

  const noteList = () => notes.list();
  let rebuilding: Promise<unknown> = Promise.resolve();

  tool('graph_stats', 'Counts of the graph artifact (.velloran/graph.json), its age, and `stale`: true when a note changed after it was generated or there is none.', {}, () => {
    const summary = graphs.summary();
    const listed = noteList();
    if (summary === null) return { artifact: null, stale: true, notes: listed.length };
    return {
      artifact: summary.kind,
      ...(summary.stats ?? statsOf(graphs.require())),
      generatedAt: new Date(summary.generatedAt).toISOString(),
      ageMs: Math.max(0, now() - summary.generatedAt),
      stale: isStale(summary, listed),
      notes: listed.length,
      sourceRoot: summary.sourceRoot,
    };
  });

  tool(
    'query_graph',
    "Nodes of the graph matching the graph panel's filters: text (in label, path, source path, community), node type, edge type, provenance, origin.",
    {
      text: z.string().optional(),
      nodeType: z.string().optional().describe('note, decision, component, feature, artifact, tag, folder, file, symbol, package, or all'),
      edgeType: z.string().optional().describe('links_to, tagged_with, contains, defines, imports, calls, references, documents, depends_on, related_to, or all'),
      provenance: z.enum(['all', 'extracted', 'inferred', 'manual']).optional(),
      origin: z.enum(['all', 'notes', 'repo']).optional(),
      limit: limit(50, 500),
      cursor,
    },
    (args) => queryGraph(graphs.require(), args),
  );

  tool('get_node', 'One node with everything it carries, its degree and its edge counts by type.', { id: z.string() }, ({ id }) =>
    getNode(graphs.require(), id),
  );

  tool(
    'get_neighbors',
    'Nodes within 1 to 3 edges of a node (edges of every type, both directions), each with its distance and the edge it was reached by.',
    { id: z.string(), depth: z.number().int().min(1).max(3).default(1), limit: limit(50, 500), cursor },
    ({ id, depth, limit: max, cursor: at }) => getNeighbors(graphs.require(), id, depth, max, at),
  );

  tool('shortest_path', 'The shortest path between two nodes over edges of every type (at most 8 edges).', { from: z.string(), to: z.string() }, ({ from, to }) =>
    shortestPath(graphs.require(), from, to),
  );

  tool(
    'explain_edge',
    'Why an edge exists: its type, provenance, confidence, source file and line. Give its id, or the two node ids.',
    { id: z.string().optional(), source: z.string().optional(), target: z.string().optional() },
    (args) => explainEdge(graphs.require(), args),
  );

  tool(
    'impact_of',
    'What depends on a node: nodes that import, call, reference or link to it, transitively within a depth of 1 to 3.',
    { id: z.string(), depth: z.number().int().min(1).max(3).default(2), limit: limit(50, 500), cursor },
    ({ id, depth, limit: max, cursor: at }) => impactOf(graphs.require(), id, depth, max, at),
  );

  tool(
    'list_notes',
    'The vault\'s notes (path, title, modification time, size), sorted by title; optionally those under a folder.',
    { folder: z.string().optional(), limit: limit(100, 1000), cursor },
    ({ folder, limit: max, cursor: at }) => {
      const prefix = folder ? `${folder.replace(/^\/+|\/+$/g, '')}/` : '';
      const listed = noteList().filter((note) => note.path.startsWith(prefix));
      const result = page(listed, max, at);
      return { ...result, items: result.items.map(({ path, title, modifiedMs, size }) => ({ path, title, modifiedMs, size })) };
    },
  );

  tool(
    'search_notes',
    'Notes holding every word of the query (title or text) and every tag ("#tag" in the query, or `tag`), best first, with a snippet.',
    { query: z.string(), tag: z.string().optional(), limit: limit(20, 100), cursor },
    ({ query, tag, limit: max, cursor: at }) => {
      if (query.trim() === '' && !tag) throw new ToolError('query is empty');
      return page(searchNotes(noteList(), query, tag), max, at);
    },
  );

  tool(
    'search_symbols',
    'Functions, classes, methods, types and components of the source root in the graph whose name holds the query, exact names first.',
    { query: z.string().min(1), kind: z.string().optional().describe('function, component, method, class or type'), limit: limit(50, 500), cursor },
    ({ query, kind, limit: max, cursor: at }) => page(findSymbols(graphs.require(), query, kind), max, at),
  );

  tool(
    'read_note',
    'The text of a note (vault-relative path), from `offset` for at most `maxChars` characters.',
    { path: z.string(), offset: z.number().int().min(0).default(0), maxChars: z.number().int().min(1).max(READ_CHARS).default(READ_CHARS) },
    ({ path, offset, maxChars }) => {
      const text = notes.read(path);
      const end = offset + maxChars;
      return { path, content: text.slice(offset, end), length: text.length, truncated: end < text.length, nextOffset: end < text.length ? end : null };
    },
  );

  tool(
    'create_note',
    'Creates the note "{folder}/{title}.md"; fails when it exists. Content defaults to a heading with the title.',
    { title: z.string(), folder: z.string().optional(), content: z.string().optional() },
    ({ title, folder, content }) => notes.create(title, folder, content),
  );

  tool('write_note', 'Replaces (or creates) a note\'s whole text; written to a temporary file and renamed, never half-written.', { path: z.string(), content: z.string() }, ({ path, content }) =>
    notes.write(path, content),
  );

  tool(
    'rename_note',
    'Renames a note within its folder to a new title and rewrites the wikilinks to it in the other notes.',
    { path: z.string(), newTitle: z.string() },
    ({ path, newTitle }) => notes.rename(path, newTitle),
  );

  tool('delete_note', 'Moves a note into .velloran/trash/ (never deleted for good).', { path: z.string() }, ({ path }) => notes.delete(path, now()));

  tool(
    'rebuild_graph',
    'Rebuilds .velloran/graph.json from the notes and the source root with the app\'s own graph builder.',
    {},
    () => {
      // Two rebuilds at once would write their chunks into one folder: each waits for the last.
      const run = rebuilding.then(() => rebuildGraph({ notes, vaultPath: config.vault, sourceRoot: config.project, runner: config.runner, now }));
      rebuilding = run.catch(() => undefined);
      return run.finally(() => graphs.invalidate());
    },
  );

  server.registerResource(
    'note',
    new ResourceTemplate(`${NOTE_URI}{+path}`, {
      list: async () => ({
        resources: noteList().map((note) => ({ uri: noteUri(note.path), name: note.title, mimeType: 'text/markdown' })),
      }),
    }),
    { description: 'A note of the vault, by its vault-relative path', mimeType: 'text/markdown' },
    async (uri) => {
      const path = decodeURIComponent(uri.href.slice(NOTE_URI.length));
      try {
        return { contents: [{ uri: uri.href, mimeType: 'text/markdown', text: notes.read(path) }] };
      } catch (error) {
        throw new Error(reasonOf(error));
      }
    },
  );

  return server;
}

function answer(value: unknown): Answer {
  return { content: [{ type: 'text', text: JSON.stringify(value) }] };
}

function fail(message: string): Answer {
  return { content: [{ type: 'text', text: message.replace(/\s+/g, ' ').trim() }], isError: true };
}

function noteUri(path: string): string {
  return NOTE_URI + path.split('/').map(encodeURIComponent).join('/');
}

/** True when a note changed after the artifact was made, or the notes are not those it holds. */
export function isStale(summary: ArtifactSummary, listed: readonly ListedNote[]): boolean {
  if (summary.noteIds.size !== listed.length) return true;
  return listed.some((note) => note.modifiedMs > summary.generatedAt || !summary.noteIds.has(note.path));
}

const SYMBOL_TYPES = new Set(['symbol', 'component']);

function findSymbols(loaded: LoadedGraph, query: string, kind: string | undefined) {
  const wanted = query.toLowerCase();
  const ranked: { rank: number; item: Record<string, unknown> }[] = [];
  for (const node of loaded.graph.nodes) {
    if (!SYMBOL_TYPES.has(node.type)) continue;
    if (kind && node.meta.symbolKind !== kind) continue;
    const label = node.label.toLowerCase();
    const at = label.indexOf(wanted);
    if (at < 0) continue;
    const rank = label === wanted ? 0 : at === 0 ? 1 : 2;
    ranked.push({ rank, item: { ...compactNode(node), symbolKind: node.meta.symbolKind ?? node.type } });
  }
  return ranked.sort((a, b) => a.rank - b.rank).map(({ item }) => item);
}
