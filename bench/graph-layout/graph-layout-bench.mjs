#!/usr/bin/env node
// Times one tick of the 2D graph layout against d3-force on the same seeded scale-free graphs:
//   ForceSimulation.tick (Barnes–Hut repulsion, springs, origin pull)
//   vs d3 forceManyBody (default theta) + forceLink (distance 70, strength 0.05) + forceCenter
// Both start from the same positions; ticks of the two are timed in alternating batches.
// Usage: node bench/graph-layout/graph-layout-bench.mjs [--sizes 1500,5000,20000] [--runs 7] [--seed 42]
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { parseOptions } from '../lib/options.mjs';
import { measureAgainst } from '../lib/processorTime.mjs';
import { importTypeScript } from '../lib/typescript.mjs';

const GOAL = 0.5;
const options = parseOptions(process.argv.slice(2), { sizes: '1500,5000,20000', runs: 7, seed: 42 });
const sizes = options.sizes.split(',').map(Number);

const uiDir = fileURLToPath(new URL('../../ui/', import.meta.url));
const d3 = await import(pathToFileURL(createRequire(join(uiDir, 'package.json')).resolve('d3-force')).href);
const { ForceSimulation } = await importTypeScript('src/views/canvas/simulation.ts');
const { scaleFreeGraph } = await importTypeScript('tests/canvas/fixtures.ts');

/** Our simulation on the graph; kept hot, so that every timed tick does the full work. */
function ours(graph) {
  const simulation = new ForceSimulation();
  simulation.rebuild(graph);
  return () => {
    if (!simulation.heat.running) simulation.heat.restart();
    simulation.tick();
  };
}

/** d3-force with the same forces, starting from the same positions. */
function peer(graph, start) {
  const nodes = graph.nodes.map((node, i) => ({ id: node.id, x: start.x[i], y: start.y[i] }));
  const links = graph.edges.map((edge) => ({ source: edge.source, target: edge.target }));
  const simulation = d3
    .forceSimulation(nodes)
    .force('charge', d3.forceManyBody())
    .force('link', d3.forceLink(links).id((node) => node.id).distance(70).strength(0.05))
    .force('center', d3.forceCenter())
    .stop();
  return () => simulation.tick();
}

const batchOf = (tick, count) => () => {
  for (let i = 0; i < count; i += 1) tick();
};

console.log('ms per tick: medians of processor time over batches of ticks, ours and d3-force timed in alternation');
console.log(pad('nodes', 8) + pad('edges', 8) + pad('ours', 12) + pad('d3-force', 12) + pad('ratio', 9) + 'goal');
for (const size of sizes) {
  const graph = scaleFreeGraph(size, options.seed);
  const start = new ForceSimulation();
  start.rebuild(graph);
  const ticksPerBatch = Math.max(3, Math.round(15000 / size));
  const [peerTime, ourTime] = measureAgainst(batchOf(peer(graph, start), ticksPerBatch), batchOf(ours(graph), ticksPerBatch), options.runs);
  const ratio = ourTime / peerTime;
  console.log(
    pad(size, 8) +
      pad(graph.edges.length, 8) +
      pad(ms(ourTime / ticksPerBatch), 12) +
      pad(ms(peerTime / ticksPerBatch), 12) +
      pad(`${ratio.toFixed(2)}x`, 9) +
      `<= ${GOAL}x ${ratio <= GOAL ? 'met' : 'MISSED'}`,
  );
}

function ms(value) {
  return `${value.toFixed(2)} ms`;
}

function pad(text, width) {
  return String(text).padEnd(width);
}
