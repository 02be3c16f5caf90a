#!/usr/bin/env node
// The MCP server on a 20,000-note vault with a 50,000-node artifact: latency (p50, p95) of
// query_graph, get_neighbors and search_notes, and the time from starting the server to its
// first answer (graph_stats, which reads the artifact and lists the vault), each against
// velloran-headless's list_notes of the same vault measured in the same run.
// Usage: node bench/mcp/mcp-bench.mjs [--notes 20000] [--nodes 50000] [--calls 60] [--runs 5] [--build build]

import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { generateSourceGraph, generateVault, seededRandom } from '../graph/fixtures.mjs';
import { parseOptions } from '../lib/options.mjs';
import { median, quantile } from '../lib/statistics.mjs';
import { loadGraphCore } from '../lib/typescript.mjs';

const options = parseOptions(process.argv.slice(2), { notes: 20000, nodes: 50000, calls: 60, runs: 5, build: 'build' });
const build = path.resolve(options.build);
const script = path.join(build, 'scripts', 'velloran-mcp.mjs');
const headless = path.join(build, 'velloran-headless');
const { buildNoteGraph, indexed, mergeGraphs, buildGraphArtifact } = await loadGraphCore();

/** The vault on disk and its artifact: the note graph merged with a source graph up to `nodes`. */
function makeVault() {
  const vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-mcp-bench-'));
  const notes = generateVault(options.notes);
  for (const note of notes) {
    fs.mkdirSync(path.join(vault, path.dirname(note.path)), { recursive: true });
    fs.writeFileSync(path.join(vault, note.path), note.content);
  }
  const noteGraph = buildNoteGraph(notes);
  const sourceNodes = Math.max(0, options.nodes - noteGraph.nodes.length);
  const graph = mergeGraphs(noteGraph, indexed(generateSourceGraph(sourceNodes, sourceNodes * 2)));
  const artifact = buildGraphArtifact({ generatedAt: Date.now() + 60_000, vaultPath: vault, sourceRoot: '/home/dev/project', graph });
  for (const chunk of artifact.chunks) {
    fs.mkdirSync(path.join(vault, '.velloran', path.dirname(chunk.path)), { recursive: true });
    fs.writeFileSync(path.join(vault, '.velloran', chunk.path), chunk.content);
  }
  fs.writeFileSync(path.join(vault, '.velloran', 'graph.json'), artifact.manifest);
  return { vault, notes, graph };
}

/** The server as a child spoken to in plain JSON-RPC lines. */
function startServer(vault) {
  const child = spawn(process.execPath, [script], { env: { ...process.env, VELLORAN_VAULT_DIR: vault }, stdio: ['pipe', 'pipe', 'inherit'] });
  const waiting = new Map();
  createInterface({ input: child.stdout }).on('line', (line) => {
    const message = JSON.parse(line);
    waiting.get(message.id)?.(message);
    waiting.delete(message.id);
  });
  let nextId = 1;
  const request = (method, params) => {
    const id = nextId++;
    const answer = new Promise((resolve) => waiting.set(id, resolve));
    child.stdin.write(`${JSON.stringify({ jsonrpc: '2.0', id, method, params })}\n`);
    return answer;
  };
  return {
    async open() {
      await request('initialize', { protocolVersion: '2025-06-18', capabilities: {}, clientInfo: { name: 'bench', version: '1' } });
      child.stdin.write(`${JSON.stringify({ jsonrpc: '2.0', method: 'notifications/initialized' })}\n`);
    },
    async call(name, args) {
      const answer = await request('tools/call', { name, arguments: args });
      if (answer.result?.isError) throw new Error(`${name}: ${answer.result.content[0].text}`);
      return answer.result;
    },
    stop: () => {
      child.stdin.end();
      return new Promise((resolve) => child.on('exit', resolve));
    },
  };
}

const elapsed = async (run) => {
  const start = process.hrtime.bigint();
  await run();
  return Number(process.hrtime.bigint() - start) / 1e6;
};

function headlessListNotes(vault) {
  const start = process.hrtime.bigint();
  const result = spawnSync(headless, [], { input: `${JSON.stringify({ id: 1, command: 'list_notes', args: { vault } })}\n`, stdio: ['pipe', 'ignore', 'inherit'], maxBuffer: 1 << 30 });
  if (result.status !== 0) throw new Error('velloran-headless failed');
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const { vault, notes, graph } = makeVault();
console.log(`vault: ${notes.length} notes; artifact: ${graph.nodes.length} nodes, ${graph.edges.length} edges`);
headlessListNotes(vault); // warms the page cache for everyone

const starts = [];
const peer = [];
for (let run = 0; run < options.runs; run += 1) {
  peer.push(headlessListNotes(vault));
  const server = startServer(vault);
  starts.push(await elapsed(async () => {
    await server.open();
    await server.call('graph_stats', {});
  }));
  await server.stop();
}

const random = seededRandom(5);
const pick = (list) => list[Math.floor(random() * list.length)];
const words = [...new Set(notes.slice(0, 500).flatMap((note) => note.title.split(' ').slice(0, 2)))];
const nodeIds = graph.nodes.map((node) => node.id);
const server = startServer(vault);
await server.open();
await server.call('graph_stats', {});
const tools = {
  query_graph: () => ({ text: pick(words), limit: 50 }),
  get_neighbors: () => ({ id: pick(nodeIds), depth: 2, limit: 50 }),
  search_notes: () => ({ query: pick(words), limit: 20 }),
};
const latencies = {};
for (const [name, args] of Object.entries(tools)) {
  await server.call(name, args());
  latencies[name] = [];
  for (let i = 0; i < options.calls; i += 1) {
    const input = args();
    latencies[name].push(await elapsed(() => server.call(name, input)));
  }
}
await server.stop();

const listNotes = median(peer);
const row = (label, p50, p95) =>
  console.log(`${label.padEnd(30)} p50 ${p50.toFixed(1).padStart(7)} ms  p95 ${p95.toFixed(1).padStart(7)} ms  p50/list_notes ${(p50 / listNotes).toFixed(2)}x`);
console.log(`velloran-headless list_notes (peer): ${listNotes.toFixed(1)} ms median of ${options.runs}`);
row('start to first answer', median(starts), quantile(starts, 0.95));
for (const [name, times] of Object.entries(latencies)) row(name, quantile(times, 0.5), quantile(times, 0.95));
console.log(`load average: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
fs.rmSync(vault, { recursive: true, force: true });
