import { describe, expect, it, vi } from 'vitest';
import {
  buildGraphArtifact,
  buildGraphIndex,
  buildNoteGraph,
  toNodeLink,
  type GraphArtifactInput,
  type KnowledgeGraph,
  type SourceGitStatus,
} from '../../src/graph';
import { ARTIFACT_RECORDS_PER_STEP, graphArtifactSteps } from '../../src/graph/artifact';
import { edge, node, note } from './fixtures';

const AT = Date.UTC(2024, 4, 6, 7, 8, 9, 10);
const input = (graph: KnowledgeGraph, extra: Partial<GraphArtifactInput> = {}): GraphArtifactInput => ({
  generatedAt: AT,
  vaultPath: '/home/me/vault',
  graph,
  ...extra,
});
const chunkSummary = (graph: KnowledgeGraph) =>
  buildGraphArtifact(input(graph)).chunks.map((chunk) => {
    const { nodes, links } = JSON.parse(chunk.content);
    return [chunk.path, nodes.length + links.length];
  });

describe('buildGraphArtifact', () => {
  it('writes a vault-only artifact: a two-space manifest and unindented chunks', () => {
    const graph = buildNoteGraph([note('a.md', '[[b]] #t'), note('b.md')]);
    const { manifest, chunks } = buildGraphArtifact(input(graph));
    expect(manifest).toBe(`{
  "version": 2,
  "format": "velloran.graph.manifest",
  "generatedAt": "2024-05-06T07:08:09.010Z",
  "vaultPath": "/home/me/vault",
  "sourceRoot": null,
  "sourceGit": null,
  "stats": {
    "nodes": 3,
    "edges": 2,
    "extracted": 2,
    "inferred": 0,
    "manual": 0,
    "communities": 2
  },
  "graph": {
    "directed": false,
    "multigraph": false,
    "chunks": [
      {
        "path": "graph/nodes-vault-1.json",
        "kind": "nodes",
        "group": "vault",
        "count": 3
      },
      {
        "path": "graph/edges-links_to-1.json",
        "kind": "edges",
        "group": "links_to",
        "count": 1
      },
      {
        "path": "graph/edges-tagged_with-1.json",
        "kind": "edges",
        "group": "tagged_with",
        "count": 1
      }
    ]
  }
}`);
    expect(chunks.map((c) => c.path)).toEqual([
      'graph/nodes-vault-1.json',
      'graph/edges-links_to-1.json',
      'graph/edges-tagged_with-1.json',
    ]);
    expect(chunks[1].content).toBe(
      '{"nodes":[],"links":[{"id":"edge:a.md:links_to:b.md","source":"note:a.md","target":"note:b.md",' +
        '"relation":"links_to","confidence":"EXTRACTED","confidence_score":1,"source_file":"a.md",' +
        '"source_location":"","heading":""}]}',
    );
  });

  it('writes node records with every key in order; a tag has no path and its first note as source', () => {
    const graph = buildNoteGraph([note('a.md', '#t'), note('b.md', '#t')]);
    const [noteChunk] = buildGraphArtifact(input(graph)).chunks;
    expect(noteChunk.content).toBe(
      '{"nodes":[' +
        '{"id":"note:a.md","label":"a","type":"note","file_type":"note","path":"a.md","note_id":"a.md",' +
        '"source_file":"a.md","source_location":"","community":0,"community_name":"Vault Notes",' +
        '"velloran_meta":{"links":0,"tags":1}},' +
        '{"id":"tag:t","label":"#t","type":"tag","file_type":"tag","path":"","note_id":"","source_file":"a.md",' +
        '"source_location":"","community":9,"community_name":"Tags","velloran_meta":{"tag":"t"}},' +
        '{"id":"note:b.md","label":"b","type":"note","file_type":"note","path":"b.md","note_id":"b.md",' +
        '"source_file":"b.md","source_location":"","community":0,"community_name":"Vault Notes",' +
        '"velloran_meta":{"links":0,"tags":1}}' +
        '],"links":[]}',
    );
  });

  it('cuts 2500 symbols into chunks of 1000, 1000 and 500', () => {
    const symbols = Array.from({ length: 2500 }, (_, i) => node(`symbol:s${i}`));
    expect(chunkSummary({ nodes: symbols, edges: [] })).toEqual([
      ['graph/nodes-symbols-1.json', 1000],
      ['graph/nodes-symbols-2.json', 1000],
      ['graph/nodes-symbols-3.json', 500],
    ]);
  });

  it('cuts edge groups into chunks of 2000', () => {
    const edges = Array.from({ length: 2001 }, (_, i) => edge(`file:a>file:b${i}|imports`));
    expect(chunkSummary({ nodes: [], edges })).toEqual([
      ['graph/edges-imports-1.json', 2000],
      ['graph/edges-imports-2.json', 1],
    ]);
  });

  it('groups nodes in order of first appearance', () => {
    const nodes = [
      node('file:a'),
      node('note:n'),
      node('package:p'),
      node('symbol:c', { type: 'component' }),
      node('folder:'),
      node('artifact:doc.md#intro'),
      node('note:arch', { type: 'component', meta: {} }),
      node('artifact:plain', { meta: {} }),
    ];
    expect(chunkSummary({ nodes, edges: [] })).toEqual([
      ['graph/nodes-structure-1.json', 2],
      ['graph/nodes-vault-1.json', 2],
      ['graph/nodes-packages-1.json', 1],
      ['graph/nodes-symbols-1.json', 2],
      ['graph/nodes-repo-1.json', 1],
    ]);
  });

  it('names edge groups after the relation, made safe for a file name', () => {
    const edges = [edge('a>b'), { ...edge('a>c'), type: '' as never }, { ...edge('a>d'), type: 'odd type/x' as never }];
    expect(chunkSummary({ nodes: [], edges }).map(([path]) => path)).toEqual([
      'graph/edges-links_to-1.json',
      'graph/edges-related_to-1.json',
      'graph/edges-odd_type_x-1.json',
    ]);
  });

  it('produces a manifest with no chunks and zero statistics for an empty graph', () => {
    const { manifest, chunks } = buildGraphArtifact(input({ nodes: [], edges: [] }));
    expect(chunks).toEqual([]);
    expect(JSON.parse(manifest)).toMatchObject({
      stats: { nodes: 0, edges: 0, extracted: 0, inferred: 0, manual: 0, communities: 0 },
      graph: { directed: false, multigraph: false, chunks: [] },
    });
  });

  it('writes the source root and its git status as given', () => {
    const sourceGit: SourceGitStatus = {
      isRepo: true,
      root: '/src/app',
      branch: 'main',
      head: 'abc',
      dirty: false,
      changedCount: 0,
      untrackedCount: 0,
      signature: 'main|abc',
      summary: 'clean',
    };
    const manifest = JSON.parse(buildGraphArtifact(input({ nodes: [], edges: [] }, { sourceRoot: '/src/app', sourceGit })).manifest);
    expect(manifest).toMatchObject({ sourceRoot: '/src/app', sourceGit });
    expect(Object.keys(manifest.sourceGit)).toEqual(Object.keys(sourceGit));
  });
});

describe('graphArtifactSteps', () => {
  const per = ARTIFACT_RECORDS_PER_STEP;
  /** Symbols with text that JSON escapes, notes, and import edges, `count` of each. */
  const mixed = (count: number): KnowledgeGraph => ({
    nodes: Array.from({ length: count }, (_, i) =>
      node(i % 2 ? `symbol:s${i}` : `note:n${i}`, { label: `“q\"${i}”\n\u2028é`, meta: i % 3 ? { origin: 'repo', sourcePath: `a/${i}.ts` } : {} }),
    ),
    edges: Array.from({ length: count }, (_, i) => edge(`file:a${i % 7}>file:b${i}|${i % 2 ? 'imports' : 'calls'}`)),
  });

  it.each([0, 1, per, per + 1, 1001, 2 * 2000 + 3])(
    '%i nodes and edges: every chunk is the whole JSON text of its records, and no step writes more than one step of records',
    (count) => {
      const graph = mixed(count);
      const stringify = vi.spyOn(JSON, 'stringify');
      try {
        const steps = graphArtifactSteps(input(graph));
        const chunks: { path: string; content: string }[] = [];
        let most = 0;
        let step = steps.next();
        for (; !step.done; step = steps.next()) {
          most = Math.max(most, stringify.mock.calls.length);
          stringify.mockClear();
          if (step.value) chunks.push(step.value);
        }
        expect(most).toBeLessThanOrEqual(per);
        stringify.mockRestore();
        // Each text is exactly what stringifying its records at once gives.
        for (const chunk of chunks) expect(chunk.content).toBe(JSON.stringify(JSON.parse(chunk.content)));
        const whole = buildGraphArtifact(input(graph));
        expect({ manifest: step.value, chunks }).toEqual(whole);
        // Every record is written once, in some chunk.
        const records = toNodeLink(graph);
        const written = chunks.map((chunk) => JSON.parse(chunk.content));
        const texts = (list: unknown[]) => list.map((record) => JSON.stringify(record)).sort();
        expect(texts(written.flatMap((body) => body.nodes))).toEqual(texts(records.nodes));
        expect(texts(written.flatMap((body) => body.links))).toEqual(texts(records.links));
      } finally {
        stringify.mockRestore();
      }
    },
  );
});

describe('toNodeLink', () => {
  it.each([
    [
      'depends_on: the manifest section',
      { ...edge('package:app>package:vite|depends_on'), sourcePath: '/r/package.json', sourceLine: 'devDependencies' },
      { source_file: '/r/package.json', source_location: 'devDependencies', heading: '' },
    ],
    [
      'references from a heading: line and heading text',
      { ...edge('artifact:d.md#a>note:n|references|inferred'), confidence: 0.72, sourcePath: '/r/d.md', sourceLine: '12', heading: 'Setup' },
      { confidence: 'INFERRED', confidence_score: 0.72, source_location: '12', heading: 'Setup' },
    ],
    [
      'references by wikilink: empty texts',
      { ...edge('file:d.md>note:n|references'), sourcePath: '/r/d.md' },
      { source_location: '', heading: '' },
    ],
    ['heading without a line', { ...edge('a>b|documents'), heading: 'Intro' }, { source_location: 'Intro', heading: 'Intro' }],
  ])('%s', (_name, graphEdge, expected) => {
    expect(toNodeLink({ nodes: [], edges: [graphEdge] }).links[0]).toMatchObject(expected);
  });

  it('leaves out source_file when the edge has none and keeps the key order', () => {
    const [link] = toNodeLink({ nodes: [], edges: [{ ...edge('a>b|calls|manual'), confidence: 0.55 }] }).links;
    expect(Object.keys(link)).toEqual(['id', 'source', 'target', 'relation', 'confidence', 'confidence_score', 'source_location', 'heading']);
    expect(link.confidence).toBe('MANUAL');
  });

  it('takes a node’s source file from its source path, else its path', () => {
    const nodes = [node('symbol:s', { path: 'a.ts#s', sourcePath: '/r/a.ts', sourceLine: '3' }), node('file:x', { path: '/r/x' })];
    expect(toNodeLink({ nodes, edges: [] }).nodes.map((n) => [n.path, n.source_file, n.source_location])).toEqual([
      ['a.ts#s', '/r/a.ts', '3'],
      ['/r/x', '/r/x', ''],
    ]);
  });

  it('wraps records in the node-link frame and keeps edges with missing ends', () => {
    const nodeLink = toNodeLink({ nodes: [], edges: [edge('note:gone>note:also-gone')] });
    expect(Object.keys(nodeLink)).toEqual(['directed', 'multigraph', 'graph', 'nodes', 'links', 'hyperedges']);
    expect(nodeLink).toMatchObject({ directed: false, multigraph: false, graph: {}, nodes: [], hyperedges: [] });
    expect(nodeLink.links).toHaveLength(1);
  });
});

describe('buildGraphIndex', () => {
  it('writes the whole graph in one two-space file', () => {
    const graph = buildNoteGraph([note('a.md', '#t')]);
    const text = buildGraphIndex(input(graph, { sourceRoot: null }));
    const index = JSON.parse(text);
    expect(Object.keys(index)).toEqual(['generatedAt', 'vaultPath', 'sourceRoot', 'sourceGit', 'stats', 'graph']);
    expect(index.graph).toEqual(JSON.parse(JSON.stringify(toNodeLink(graph))));
    expect(index.stats).toMatchObject({ nodes: 2, edges: 1 });
    expect(text.split('\n')[1]).toBe('  "generatedAt": "2024-05-06T07:08:09.010Z",');
  });
});
