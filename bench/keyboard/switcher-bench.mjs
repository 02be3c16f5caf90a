#!/usr/bin/env node
// Times the quick switcher and the `[[` completion per key on a 20,000-note vault: each query is
// typed one character at a time and every prefix is ranked as a key press would rank it (the
// switcher's rows, and the completion's titles; the rank index is built once per note list,
// as the app does). The peer, timed in the same run on the same keys, is a plain
// case-insensitive substring filter over the titles, the least any search box does per key.
// Each key is timed twice over: wall time, and the processor time this process spent on it,
// which other processes on a shared machine do not inflate; "warm" is the processor time of
// the rounds after the first, once the code is compiled.
// Usage: node bench/keyboard/switcher-bench.mjs [--notes 20000] [--rounds 5]
import { performance } from 'node:perf_hooks';
import { importTypeScript } from '../lib/typescript.mjs';
import { parseOptions } from '../lib/options.mjs';
import { processorTime } from '../lib/processorTime.mjs';
import { median, quantile } from '../lib/statistics.mjs';
import { makeNotes, QUERIES } from './benchVault.mjs';

const options = parseOptions(process.argv.slice(2), { notes: 20000, rounds: 5 });
const { switcherRows } = await importTypeScript('src/workspace/switcher/switcherRows.ts');
const { titleCompletions } = await importTypeScript('src/workspace/linking/wikilinkCompletion.ts');

const notes = makeNotes(options.notes);
const recent = notes.slice(0, 50).map((note) => note.id);

function substringFilter(query) {
  const needle = query.toLowerCase();
  return notes.filter((note) => note.title.toLowerCase().includes(needle)).slice(0, 50);
}

/**
 * The wall and processor times of each key over every query and round, and the processor
 * times of the rounds after the first: the first round also pays for compiling the code.
 */
function perKey(run) {
  const wall = [];
  const processor = [];
  const warm = [];
  for (let round = 0; round < options.rounds; round += 1) {
    for (const query of QUERIES) {
      for (let length = 1; length <= query.length; length += 1) {
        const start = performance.now();
        const used = processorTime(() => run(query.slice(0, length)));
        wall.push(performance.now() - start);
        processor.push(used);
        if (round > 0) warm.push(used);
      }
    }
  }
  return { wall, processor, warm };
}

// The first call builds the rank index, as opening the switcher does once per note list.
const indexStart = performance.now();
switcherRows(notes, '', recent);
const indexMs = performance.now() - indexStart;

const rows = [
  ['peer: substring filter', perKey(substringFilter)],
  ['quick switcher rows', perKey((query) => switcherRows(notes, query, recent))],
  ['[[ completion titles', perKey((query) => titleCompletions(notes, query, recent))],
];
const peer = rows[0][1];
console.log(`${options.notes} notes, ${peer.wall.length} keys per figure; rank index built in ${indexMs.toFixed(1)} ms`);
for (const clock of ['wall', 'processor', 'warm']) {
  for (const [name, times] of rows) {
    const p50 = median(times[clock]);
    const p95 = quantile(times[clock], 0.95);
    const ratios = `p50 ${(p50 / median(peer[clock])).toFixed(1)}x, p95 ${(p95 / quantile(peer[clock], 0.95)).toFixed(1)}x the peer`;
    console.log(`${clock.padEnd(10)} ${name.padEnd(24)} p50 ${p50.toFixed(2)} ms  p95 ${p95.toFixed(2)} ms  (${ratios})`);
  }
}
