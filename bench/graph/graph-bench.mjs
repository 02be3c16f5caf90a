#!/usr/bin/env node
// Times the knowledge graph core against floors measured in the same run:
//   buildNoteGraph     vs one pass of the wikilink and tag patterns over every note
//   computeGraphView   vs one linear pass copying the node and edge arrays
//   buildGraphArtifact vs one JSON.stringify of the merged graph
// Usage: node bench/graph/graph-bench.mjs [--notes 20000] [--nodes 50000] [--edges 150000] [--runs 5]
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { generateVault, generateSourceGraph } from './fixtures.mjs';

const options = parseOptions(process.argv.slice(2), { notes: 20000, nodes: 50000, edges: 150000, runs: 5 });
const uiDir = fileURLToPath(new URL('../../ui/', import.meta.url));

const graphCore = await loadGraphCore();
const { buildNoteGraph, mergeGraphs, computeGraphView, buildGraphArtifact } = graphCore;

// The patterns the note parser applies; the floor runs them alone.
const WIKILINK = /\[\[([^\]|#]+)(?:#[^\]|]+)?(?:\|[^\]]+)?\]\]/g;
const TAG = /(^|\s)#([a-zA-Z][\w/-]*)/g;

const notes = generateVault(options.notes);
const contentBytes = notes.reduce((sum, note) => sum + note.content.length, 0);
console.log(`vault: ${notes.length} notes, ${(contentBytes / notes.length).toFixed(0)} characters each on average`);

const rows = [];

const patternPass = () => {
  let matches = 0;
  for (const note of notes) {
    for (const match of note.content.matchAll(WIKILINK)) matches += match[1].length > 0 ? 1 : 0;
    for (const match of note.content.matchAll(TAG)) matches += match[2].length > 0 ? 1 : 0;
  }
  return matches;
};
const [patternFloor, noteGraphTime] = measureAgainst(patternPass, () => buildNoteGraph(notes));
rows.push(['buildNoteGraph', noteGraphTime, 'wikilink + tag pass', patternFloor, 3]);

const noteGraph = buildNoteGraph(notes);
const sourceGraph = generateSourceGraph(options.nodes - noteGraph.nodes.length, options.edges - noteGraph.edges.length);
const merged = mergeGraphs(noteGraph, sourceGraph);
console.log(
  `note graph: ${noteGraph.nodes.length} nodes, ${noteGraph.edges.length} edges; ` +
    `merged graph: ${merged.nodes.length} nodes, ${merged.edges.length} edges`,
);

const copyPass = () => {
  const nodes = new Array(merged.nodes.length);
  const edges = new Array(merged.edges.length);
  for (let i = 0; i < merged.nodes.length; i += 1) nodes[i] = merged.nodes[i];
  for (let i = 0; i < merged.edges.length; i += 1) edges[i] = merged.edges[i];
  return nodes.length + edges.length;
};
// Two further references for the view: copying every record, and the least any view must do,
// one lookup of each edge's two ends among the node ids.
const recordCopyFloor = measure(() => {
  const nodes = merged.nodes.map((node) => ({ ...node }));
  const edges = merged.edges.map((edge) => ({ ...edge }));
  return nodes.length + edges.length;
});
const lookupFloor = measure(() => {
  const ids = new Map();
  merged.nodes.forEach((node, position) => ids.set(node.id, position));
  let ends = 0;
  for (const edge of merged.edges) ends += (ids.get(edge.source) ?? 0) + (ids.get(edge.target) ?? 0);
  return ends;
});

const base = {
  graphMode: 'global',
  activeNodeId: null,
  graphDepth: 1,
  graphQuery: '',
  graphNodeType: 'all',
  graphEdgeType: 'all',
  graphProvenance: 'all',
  graphOrigin: 'all',
  hiddenCommunities: [],
  expandedNodeIds: [],
  shouldScale: true,
  pathSourceId: '',
  pathTargetId: '',
};
const pathEnds = farApartNotes(noteGraph);
const views = [
  ['view: global, uncapped', { ...base, shouldScale: false }],
  ['view: global, capped', base],
  ['view: query', { ...base, graphQuery: 'ka' }],
  ['view: path', { ...base, pathSourceId: pathEnds[0], pathTargetId: pathEnds[1] }],
  ['view: local depth 2', { ...base, graphMode: 'local', activeNodeId: pathEnds[0], graphDepth: 2 }],
];
// "cold": the graph was just rebuilt (a fresh pair of lists, so nothing indexed yet);
// "warm": another view of the same merged graph, as when only the request changed.
for (const [name, request] of views) {
  const fresh = () => ({ nodes: merged.nodes.slice(), edges: merged.edges.slice() });
  const graphs = Array.from({ length: options.runs + 1 }, fresh);
  const [coldFloor, cold] = measureAgainst(copyPass, () => computeGraphView(graphs.pop(), request));
  rows.push([`${name}, cold`, cold, 'array copy pass', coldFloor, 10]);
  const [warmFloor, warm] = measureAgainst(copyPass, () => computeGraphView(merged, request));
  rows.push([`${name}, warm`, warm, 'array copy pass', warmFloor, 10]);
}
const pathView = computeGraphView(merged, views[3][1]);
console.log(
  `path: ${pathView.path.found ? `${pathView.path.edges.length} edges` : 'not found'}; ` +
    `query view: ${computeGraphView(merged, views[2][1]).visible.nodes.length} nodes`,
);

const [jsonFloor, artifactTime] = measureAgainst(
  () => JSON.stringify(merged).length,
  () => buildGraphArtifact({ generatedAt: Date.now(), vaultPath: '/vault', sourceRoot: '/src', sourceGit: null, graph: merged }),
);
rows.push(['buildGraphArtifact', artifactTime, 'JSON.stringify of the graph', jsonFloor, null]);

console.log('');
console.log('times are medians of processor time; floors and subjects were timed in alternation');
console.log(
  `view references: record copy pass ${ms(recordCopyFloor)}, id lookup pass ${ms(lookupFloor)} ` +
    `(${(lookupFloor / rows[1][3]).toFixed(1)}x an array copy pass)`,
);
console.log(pad('operation', 34) + pad('median', 12) + pad('floor', 30) + pad('floor time', 12) + pad('ratio', 9) + 'goal');
for (const [name, time, floorName, floor, goal] of rows) {
  const ratio = time / floor;
  const verdict = goal === null ? '-' : `<= ${goal}x ${ratio <= goal ? 'met' : 'MISSED'}`;
  console.log(pad(name, 34) + pad(ms(time), 12) + pad(floorName, 30) + pad(ms(floor), 12) + pad(`${ratio.toFixed(2)}x`, 9) + verdict);
}
const fullView = rows.find(([name]) => name === 'view: global, uncapped, cold');
console.log(
  `\nfull view, cold: ${(fullView[1] / recordCopyFloor).toFixed(2)}x a record copy pass, ` +
    `${(fullView[1] / lookupFloor).toFixed(2)}x an id lookup pass`,
);

/** Median processor time of `runs` calls after one warm-up call. */
function measure(run) {
  run();
  const times = [];
  for (let i = 0; i < options.runs; i += 1) times.push(timeOnce(run));
  return median(times);
}

/**
 * Medians of a floor and a subject timed in alternation, so that load from other processes
 * on the machine falls on both alike.
 */
function measureAgainst(floor, subject) {
  floor();
  subject();
  const floorTimes = [];
  const subjectTimes = [];
  for (let i = 0; i < options.runs; i += 1) {
    floorTimes.push(timeOnce(floor));
    subjectTimes.push(timeOnce(subject));
  }
  return [median(floorTimes), median(subjectTimes)];
}

/**
 * Processor time (user and system, all threads) of one call, in milliseconds. Wall time would
 * also count the time other processes hold the processor on a shared machine.
 */
function timeOnce(run) {
  const start = process.cpuUsage();
  run();
  const used = process.cpuUsage(start);
  return (used.user + used.system) / 1000;
}

function median(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** Bundles the TypeScript sources with the esbuild that the UI's toolchain ships, then imports them. */
async function loadGraphCore() {
  const { build } = createRequire(join(uiDir, 'package.json'))('esbuild');
  const folder = mkdtempSync(join(tmpdir(), 'velloran-graph-bench-'));
  const outfile = join(folder, 'graph.mjs');
  try {
    await build({
      entryPoints: [join(uiDir, 'src/graph/index.ts')],
      bundle: true,
      format: 'esm',
      platform: 'node',
      target: 'node18',
      outfile,
      logLevel: 'warning',
    });
    return await import(pathToFileURL(outfile).href);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** Two notes of the note graph joined by a path of several links, if the links allow one. */
function farApartNotes(graph) {
  const notesOnly = graph.nodes.filter((node) => node.type !== 'tag');
  return [notesOnly[0].id, notesOnly[Math.floor(notesOnly.length / 2)].id];
}

function parseOptions(args, defaults) {
  const parsed = { ...defaults };
  for (let i = 0; i < args.length; i += 2) {
    const key = args[i].replace(/^--/, '');
    if (!(key in defaults)) throw new Error(`unknown option ${args[i]}`);
    parsed[key] = Number(args[i + 1]);
  }
  return parsed;
}

function ms(value) {
  return `${value.toFixed(1)} ms`;
}

function pad(text, width) {
  return String(text).padEnd(width);
}
