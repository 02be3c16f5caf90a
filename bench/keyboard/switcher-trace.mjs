#!/usr/bin/env node
// Where a key's time goes in the quick switcher and in `[[` completion: types a few queries
// in the built UI (browser mode, 20,000 notes) while Chromium traces the renderer, compositor,
// raster and display threads, then prints, for each key, its keydown-to-painted time and each
// thread's busy time in that span with its largest kinds of work.
// Usage: node bench/keyboard/switcher-trace.mjs [--notes 20000] [--queries 2] [--target switcher|completion]
//          [--out trace.json] [--css file.css] [--keys 0] [--height 0]
//   --keys 0 prints only the processor time per key; --out keeps the whole trace; --css adds a style sheet to the page first, to try a style change without a build.
//   --height sets the window height in pixels (0: the test harness's 900).
//   $VELLORAN_UI_DIST (else build/ui-dist): the built UI.
import fs from 'node:fs';
import { launchChromium, openUiWithNotes, serveFolder } from '../../e2e/lib/browser.mjs';
import { typeTimed } from '../editor/keyLatency.mjs';
import { parseOptions } from '../lib/options.mjs';
import { makeNotes, QUERIES } from './benchVault.mjs';

const options = parseOptions(process.argv.slice(2), { notes: 20000, queries: 2, target: 'switcher', out: '', css: '', keys: 1, height: 0 });
const notes = makeNotes(options.notes);
const ACTIVE = { id: 'Bench note.md', title: 'Bench note', path: 'Bench note.md', content: '# Bench note\n\n', updatedAt: '2024-05-01T10:00:00.000Z' };
const CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.frame',
  'cc',
  'gpu',
  'viz',
  'blink',
  'benchmark',
  'toplevel',
];

/** Work whose processor time is summed per typed key, from its keydown to the next keydown. */
const KINDS = ['FunctionCall', 'UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Layerize', 'Commit', 'RasterTask', 'DirectRenderer::DrawFrame'];

/** Opens the switcher (or starts a link), types `query`, closes it; the key times typed. */
async function typeQuery(page, query) {
  if (options.target === 'switcher') {
    await page.evaluate(() => document.querySelector('.editorHost .cm-content')?.focus());
    await page.keyboard.press('Control+o');
    await page.waitForSelector('.switcherModal input:focus');
    const times = await typeTimed(page, query);
    await page.keyboard.press('Escape');
    await page.waitForSelector('.switcherModal', { state: 'detached' });
    return times;
  }
  await page.keyboard.type('[[');
  await page.waitForSelector('.cm-tooltip-autocomplete');
  const times = await typeTimed(page, query);
  await page.keyboard.press('Escape');
  await page.keyboard.press('Enter');
  return times;
}

/** Thread names by "pid:tid", from the trace's metadata. */
function threadNames(events) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
  return names;
}

/** Each thread's outermost complete slices, in time order. */
function outermostSlices(events) {
  const byThread = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur) continue;
    const thread = `${e.pid}:${e.tid}`;
    if (!byThread.has(thread)) byThread.set(thread, []);
    byThread.get(thread).push(e);
  }
  for (const [thread, slices] of byThread) {
    slices.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const outer = [];
    for (const e of slices) if (outer.length === 0 || e.ts >= outer.at(-1).ts + outer.at(-1).dur) outer.push(e);
    byThread.set(thread, { outer, all: slices });
  }
  return byThread;
}

/** The names of the longest slices one level below the outermost, summed within [from, to]. */
function innerKinds(all, outer, from, to) {
  const sums = new Map();
  for (const e of all) {
    if (e.ts + e.dur < from || e.ts > to || outer.includes(e)) continue;
    const parent = outer.find((o) => e.ts >= o.ts && e.ts + e.dur <= o.ts + o.dur);
    if (!parent) continue;
    const key = e.name;
    sums.set(key, (sums.get(key) ?? 0) + Math.min(e.ts + e.dur, to) - Math.max(e.ts, from));
  }
  return [...sums].sort((a, b) => b[1] - a[1]).slice(0, 6);
}

/** The renderer's keydowns in time order. */
function rendererKeydowns(events) {
  const names = threadNames(events);
  return events
    .filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'keydown' && names.get(`${e.pid}:${e.tid}`) === 'CrRendererMain')
    .sort((a, b) => a.ts - b.ts);
}

/** For each typed key and its time in ms: the threads busy until it was painted, with their largest work. */
function report(events, typed, times) {
  const names = threadNames(events);
  const threads = outermostSlices(events);
  typed.forEach((key, i) => {
    const from = key.ts;
    const to = from + times[i] * 1000;
    console.log(`key ${i + 1}: ${times[i].toFixed(1)} ms`);
    const rows = [];
    for (const [thread, { outer, all }] of threads) {
      let busy = 0;
      for (const e of outer) if (e.ts < to && e.ts + e.dur > from) busy += Math.min(e.ts + e.dur, to) - Math.max(e.ts, from);
      if (busy > 500) rows.push({ name: names.get(thread) ?? thread, busy, kinds: innerKinds(all, outer, from, to) });
    }
    rows.sort((a, b) => b.busy - a.busy);
    for (const row of rows) {
      const kinds = row.kinds.map(([name, us]) => `${name} ${(us / 1000).toFixed(1)}`).join(', ');
      console.log(`  ${row.name.padEnd(28)} ${(row.busy / 1000).toFixed(1).padStart(6)} ms  ${kinds}`);
    }
  });
}

/** The keydowns typed into the queries, given each query's length: the switcher's opening
 *  chord (Control, o) or "[[" comes before each run, Escape (and Enter after a link) after it. */
function typedKeydowns(keydowns, lengths) {
  const before = 2;
  const after = options.target === 'switcher' ? 1 : 2;
  const typed = [];
  let at = 0;
  for (const length of lengths) {
    at += before;
    typed.push(...keydowns.slice(at, at + length));
    at += length + after;
  }
  return typed;
}

/** The processor time (not wall time: it holds under load) of each kind of work per typed key,
 *  from its keydown to the next, and of the renderer's main thread in all. */
function processorTimes(events, typed, keydowns) {
  const main = `${typed[0].pid}:${typed[0].tid}`;
  const sums = new Map([['main thread', 0], ...KINDS.map((kind) => [kind, 0])]);
  const spans = typed.map((key) => [key.ts, keydowns[keydowns.indexOf(key) + 1]?.ts ?? key.ts + 100000]);
  const within = (e) => spans.some(([from, to]) => e.ts >= from && e.ts < to);
  const outer = outermostSlices(events).get(main)?.outer ?? [];
  // A function called inside another is already counted in its caller.
  const calls = events.filter((e) => e.ph === 'X' && e.name === 'FunctionCall' && `${e.pid}:${e.tid}` === main).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const outerCalls = new Set();
  let last = null;
  for (const e of calls) if (!last || e.ts >= last.ts + last.dur) outerCalls.add((last = e));
  for (const e of outer) if (within(e)) sums.set('main thread', sums.get('main thread') + (e.tdur ?? 0));
  for (const e of events) {
    if (e.ph !== 'X' || !sums.has(e.name) || !within(e)) continue;
    const offMain = e.name === 'RasterTask' || e.name === 'DirectRenderer::DrawFrame';
    if (offMain === (`${e.pid}:${e.tid}` === main)) continue;
    if (e.name === 'FunctionCall' && !outerCalls.has(e)) continue;
    sums.set(e.name, sums.get(e.name) + (e.tdur ?? e.dur));
  }
  console.log(`processor time per typed key (${typed.length} keys), ms:`);
  console.log('  ' + [...sums].map(([name, us]) => `${name} ${(us / 1000 / typed.length).toFixed(2)}`).join(', '));
}

const server = await serveFolder();
const browser = await launchChromium();
try {
  const app = await openUiWithNotes({ browser, url: server.url }, { notes: [ACTIVE, ...notes], active: ACTIVE.id, mode: 'edit' });
  await app.page.waitForSelector('.editorHost .cm-content');
  if (options.css) await app.page.addStyleTag({ content: fs.readFileSync(options.css, 'utf8') });
  if (options.height) await app.page.setViewportSize({ width: 1400, height: options.height });
  await app.page.click('.editorHost .cm-content');
  await app.page.keyboard.press('Control+End');
  // One untraced query first, as the bench's later rounds are: the code is compiled and the index built.
  await typeQuery(app.page, QUERIES[0]);
  await browser.startTracing(app.page, { categories: CATEGORIES });
  const keyTimes = [];
  const keyCounts = [];
  let trace;
  try {
    for (const query of QUERIES.slice(0, options.queries)) {
      keyTimes.push(await typeQuery(app.page, query));
      keyCounts.push(query.length);
    }
  } finally {
    trace = JSON.parse((await browser.stopTracing()).toString());
  }
  if (options.out) fs.writeFileSync(options.out, JSON.stringify(trace));
  const events = trace.traceEvents ?? trace;
  const keydowns = rendererKeydowns(events);
  const typed = typedKeydowns(keydowns, keyCounts);
  if (options.keys) report(events, typed, keyTimes.flat());
  processorTimes(events, typed, keydowns);
  await app.close();
} finally {
  await browser.close();
  await server.close();
}
