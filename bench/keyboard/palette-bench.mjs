#!/usr/bin/env node
// Times what opening the command palette costs on a 20,000-note vault: building the command list
// from the workspace state and starting a session, then ranking every prefix of a few queries
// as the keys come. The list is built from the mode, vault and source root only, so the vault's
// size must not show in it. The peer, timed in the same run, is one case-insensitive substring
// pass over the vault's titles: the least a palette that listed the notes would pay per key.
// Usage: node bench/keyboard/palette-bench.mjs [--notes 20000] [--rounds 200]
import { performance } from 'node:perf_hooks';
import { importTypeScript } from '../lib/typescript.mjs';
import { parseOptions } from '../lib/options.mjs';
import { median, quantile } from '../lib/statistics.mjs';

const options = parseOptions(process.argv.slice(2), { notes: 20000, rounds: 200 });
const { paletteCommands } = await importTypeScript('src/workspace/palette/paletteCommands.ts');
const { PaletteSession } = await importTypeScript('src/workspace/palette/paletteSession.ts');

const titles = Array.from({ length: options.notes }, (_, i) => `Meeting notes ${i} roadmap`);
const noop = () => {};
const ops = new Proxy({}, { get: () => noop });
const context = { isDesktop: true, vaultPath: '/home/me/Notes', sourceRoot: '/home/me/code' };
const QUERIES = ['graph', 'theme', 'agent contract', 'fn parse'];

function timed(run) {
  const times = [];
  for (let round = 0; round < options.rounds; round += 1) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  return times;
}

const rows = [
  ['peer: one title pass', timed(() => titles.filter((title) => title.toLowerCase().includes('road')))],
  ['palette opening', timed(() => new PaletteSession({ commands: paletteCommands(context, ops), searchSymbols: noop, close: noop }))],
  [
    'palette, every prefix',
    timed(() => {
      const session = new PaletteSession({ commands: paletteCommands(context, ops), searchSymbols: noop, close: noop });
      for (const query of QUERIES) for (let length = 1; length <= query.length; length += 1) session.setQuery(query.slice(0, length));
    }),
  ],
];
const peer = median(rows[0][1]);
console.log(`${options.notes} notes, ${options.rounds} rounds per figure`);
for (const [name, times] of rows) {
  const p50 = median(times);
  console.log(`${name.padEnd(24)} p50 ${p50.toFixed(3)} ms  p95 ${quantile(times, 0.95).toFixed(3)} ms  (p50 ${(p50 / peer).toFixed(3)}x the peer)`);
}
