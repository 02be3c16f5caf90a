#!/usr/bin/env node
// Times the knowledge graph core against floors measured in the same run:
//   buildNoteGraph     vs one pass of the wikilink and tag patterns over every note
//   computeGraphView   vs one linear pass copying the node and edge arrays
//   buildGraphArtifact vs one JSON.stringify of the merged graph
// Usage: node bench/graph/graph-bench.mjs [--notes 20000] [--nodes 50000] [--edges 150000] [--runs 5]
import { parseOptions } from '../lib/options.mjs';
import { measure, measureAgainst } from '../lib/processorTime.mjs';
import { importTypeScript, loadGraphCore } from '../lib/typescript.mjs';
import { generateVault, generateSourceGraph } from './fixtures.mjs';

const options = parseOptions(process.argv.slice(2), { notes: 20000, nodes: 50000, edges: 150000, runs: 5 });

const { buildNoteGraph, indexed, mergeGraphs, computeGraphView, buildGraphArtifact } = await loadGraphCore();
// The view tests' request for the whole graph with every filter open.
const { GLOBAL } = await importTypeScript('tests/graph/fixtures.ts');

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
const [patternFloor, noteGraphTime] = measureAgainst(patternPass, () => buildNoteGraph(notes), options.runs);
rows.push(['buildNoteGraph', noteGraphTime, 'wikilink + tag pass', patternFloor, 3]);

const noteGraph = buildNoteGraph(notes);
const sourceGraph = indexed(generateSourceGraph(options.nodes - noteGraph.nodes.length, options.edges - noteGraph.edges.length));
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
// Two further references for the view: copying every record, and what indexing a graph from
// its ids alone costs, one lookup of each edge's two ends among the node ids.
const recordCopyFloor = measure(() => {
  const nodes = merged.nodes.map((node) => ({ ...node }));
  const edges = merged.edges.map((edge) => ({ ...edge }));
  return nodes.length + edges.length;
}, options.runs);
const lookupFloor = measure(() => {
  const ids = new Map();
  merged.nodes.forEach((node, position) => ids.set(node.id, position));
  let ends = 0;
  for (const edge of merged.edges) ends += (ids.get(edge.source) ?? 0) + (ids.get(edge.target) ?? 0);
  return ends;
}, options.runs);
const arrayCopyFloor = measure(copyPass, options.runs);

const base = { ...GLOBAL, shouldScale: true };
const pathEnds = farApartNotes(noteGraph);
const views = [
  ['view: global, uncapped', { ...base, shouldScale: false }],
  ['view: global, capped', base],
  ['view: query', { ...base, graphQuery: 'ka' }],
  ['view: path', { ...base, pathSourceId: pathEnds[0], pathTargetId: pathEnds[1] }],
  ['view: local depth 2', { ...base, graphMode: 'local', activeNodeId: pathEnds[0], graphDepth: 2 }],
];
// The first view after the merged graph changed, by what changed:
//   "note edit": the note graph was rebuilt (its builder hands on its index, so one built note
//     graph serves for every run) and merged with the unchanged source graph, which keeps the
//     index the earlier views made;
//   "new source": the source graph was rebuilt too (a re-walk), so its part has no index yet;
//   "unindexed": lists that arrive without an index (as in a worker message) are indexed from
//     their ids alone.
// "warm": another view of the same merged graph, as when only the request changed.
const copyOf = (graph) => indexed({ nodes: graph.nodes.slice(), edges: graph.edges.slice() });
const changes = [
  ['note edit', () => mergeGraphs(noteGraph, sourceGraph)],
  ['new source', () => mergeGraphs(noteGraph, copyOf(sourceGraph))],
  ['unindexed', () => copyOf(merged)],
];
for (const [name, request] of views) {
  for (const [change, changedGraph] of changes) {
    const graphs = Array.from({ length: options.runs + 1 }, changedGraph);
    const [floor, cold] = measureAgainst(copyPass, () => computeGraphView(graphs.pop(), request), options.runs);
    rows.push([`${name}, ${change}`, cold, 'array copy pass', floor, 10]);
  }
  const [warmFloor, warm] = measureAgainst(copyPass, () => computeGraphView(merged, request), options.runs);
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
  options.runs,
);
rows.push(['buildGraphArtifact', artifactTime, 'JSON.stringify of the graph', jsonFloor, null]);

console.log('');
console.log('times are medians of processor time; floors and subjects were timed in alternation');
console.log(
  `view references: array copy pass ${ms(arrayCopyFloor)}, record copy pass ${ms(recordCopyFloor)}, ` +
    `id lookup pass ${ms(lookupFloor)} (${(lookupFloor / arrayCopyFloor).toFixed(1)}x an array copy pass)`,
);
console.log(pad('operation', 40) + pad('median', 12) + pad('floor', 30) + pad('floor time', 12) + pad('ratio', 9) + 'goal');
for (const [name, time, floorName, floor, goal] of rows) {
  const ratio = time / floor;
  const verdict = goal === null ? '-' : `<= ${goal}x ${ratio <= goal ? 'met' : 'MISSED'}`;
  console.log(pad(name, 40) + pad(ms(time), 12) + pad(floorName, 30) + pad(ms(floor), 12) + pad(`${ratio.toFixed(2)}x`, 9) + verdict);
}
const fullView = rows.find(([name]) => name === 'view: global, uncapped, note edit');
console.log(
  `\nfull view after a note edit: ${(fullView[1] / recordCopyFloor).toFixed(2)}x a record copy pass, ` +
    `${(fullView[1] / lookupFloor).toFixed(2)}x an id lookup pass`,
);

/** Two notes of the note graph joined by a path of several links, if the links allow one. */
function farApartNotes(graph) {
  const notesOnly = graph.nodes.filter((node) => node.type !== 'tag');
  return [notesOnly[0].id, notesOnly[Math.floor(notesOnly.length / 2)].id];
}

function ms(value) {
  return `${value.toFixed(1)} ms`;
}

function pad(text, width) {
  return String(text).padEnd(width);
}
