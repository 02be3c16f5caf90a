#!/usr/bin/env node
// Where a key's time goes while typing into the 5,000-line note, for finding work to cut (the
// figures are editor-bench.mjs's). Measured in Chromium from a trace taken while typing:
//   the main thread's CPU time (thread time, so that other work on the machine does not count)
//     from each key press to the end of the first paint after it, and over all tasks;
//   what those key-to-paint windows hold, by trace event (script, event dispatch, style, layout,
//     paint; nested events count inside their parents as well);
//   with --sampling 1, a CPU profile: self and total time per function (the profiler adds to
//     every task, so the CPU figures above are higher with it).
// Usage: node bench/editor/profile-typing.mjs [--target app|editor] [--keys 60] [--vault 20000]
//          [--sampling 0|1] [--top 40] [--at middle|end] [--css 'a style to add'] [--paints 0|1]
//   --target app: the built UI in browser mode ($VELLORAN_UI_DIST, else build/ui-dist) with
//     --vault more notes open; --target editor: the editor alone on the bench page, unminified.
//   --css adds a style to the page before typing, to try a style without a build; --paints 1
//   lists the paints per key by element, and the style and layout invalidations.
import fs from 'node:fs';
import path from 'node:path';
import { launchChromium, openUiWithNotes, serveFolder, uiDist } from '../../e2e/lib/browser.mjs';
import { parseOptions } from '../lib/options.mjs';
import { makeNotes } from '../keyboard/benchVault.mjs';
import { buildBenchPage } from './benchPage.mjs';
import { typeTimed } from './keyLatency.mjs';
import { longNote } from './longNote.mjs';

const options = parseOptions(process.argv.slice(2), { target: 'app', keys: 60, vault: 20000, sampling: 1, top: 40, at: 'middle', css: '', paints: 0 });
const text = 'the quick brown fox jumps over the lazy dog ';
const keys = Array.from({ length: options.keys }, (_, i) => text[i % text.length]).join('');

async function openTarget(browser) {
  if (options.target === 'editor') {
    const dir = await buildBenchPage({ minify: false });
    const server = await serveFolder(dir);
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    await page.goto(server.url);
    await page.waitForFunction(() => typeof window.mountEditor === 'function');
    await page.evaluate(() => void window.mountEditor());
    if (options.at === 'end') await page.keyboard.press('Control+End');
    return { page, close: async () => (await page.close(), await server.close(), fs.rmSync(dir, { recursive: true })) };
  }
  const server = await serveFolder(uiDist());
  const note = { id: 'long', title: 'Long note', path: 'Long note.md', content: longNote(), updatedAt: new Date().toISOString() };
  const app = await openUiWithNotes({ browser, url: server.url }, { notes: [note, ...makeNotes(options.vault)], active: note.id, mode: 'edit' });
  const editor = await app.page.waitForSelector('.editorHost .cm-content');
  await editor.click();
  await app.page.keyboard.press('Control+End');
  return { page: app.page, close: async () => (await app.close(), await server.close()) };
}

const frameKey = ({ callFrame: frame }) => `${frame.functionName || '(anon)'} ${path.basename(frame.url)}:${frame.lineNumber + 1}`;

/** Self and total (with callees, each function once per sample) time per function, in ms. */
function functionTimes(profile) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const parent = new Map();
  for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const self = new Map();
  const total = new Map();
  for (let i = 0; i < profile.samples.length; i += 1) {
    const ms = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    const node = byId.get(profile.samples[i]);
    self.set(frameKey(node), (self.get(frameKey(node)) ?? 0) + ms);
    const seen = new Set();
    for (let id = node.id; id !== undefined; id = parent.get(id)) seen.add(frameKey(byId.get(id)));
    for (const key of seen) total.set(key, (total.get(key) ?? 0) + ms);
  }
  const named = (map) => [...map].filter(([key]) => !key.startsWith('('));
  return { self: named(self), total: named(total) };
}

const ms = (microseconds) => microseconds / 1000;
const perKey = (map, count, limit) =>
  [...map].sort((a, b) => b[1] - a[1]).slice(0, limit).map(([name, total]) => `    ${(total / count).toFixed(2).padStart(7)}  ${name}`).join('\n');

/** The renderer's main-thread events and, per key, the span from its press to the end of the first paint after it. */
function keyWindows(events) {
  const keydowns = events.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'keydown');
  const onMain = events.filter((e) => e.tid === keydowns[0]?.tid && e.ph === 'X');
  const paintEnds = onMain.filter((e) => e.name === 'Paint').map((e) => e.ts + e.dur).sort((a, b) => a - b);
  const windows = keydowns.map((key) => ({ from: key.ts, to: paintEnds.find((end) => end > key.ts) ?? Infinity }));
  return { onMain, windows };
}

/** The main thread's CPU time per key, from the key to its paint (p50, p95) and over all tasks. */
function cpuPerKey({ onMain, windows }) {
  const tasks = onMain.filter((e) => e.name === 'ThreadControllerImpl::RunTask' && e.tdur);
  const inWindow = windows
    .map(({ from, to }) => tasks.filter((t) => t.ts + t.dur >= from && t.ts <= to).reduce((sum, t) => sum + ms(t.tdur), 0))
    .sort((a, b) => a - b);
  const at = (q) => inWindow[Math.min(inWindow.length - 1, Math.floor(q * inWindow.length))].toFixed(2);
  const all = tasks.reduce((sum, t) => sum + ms(t.tdur), 0) / windows.length;
  return `main-thread CPU per key: key to its paint p50 ${at(0.5)} ms, p95 ${at(0.95)} ms; all tasks ${all.toFixed(2)} ms`;
}

/** What the key-to-paint windows hold, by trace event (nested events count inside their parents too). */
function eventsPerKey({ onMain, windows }) {
  const byName = new Map();
  for (const e of onMain) {
    if (!e.tdur || e.name.includes('::') || !windows.some(({ from, to }) => e.ts >= from && e.ts <= to)) continue;
    const name = e.name === 'EventDispatch' ? `EventDispatch ${e.args.data.type}` : e.name;
    byName.set(name, (byName.get(name) ?? 0) + ms(e.tdur));
  }
  return `in the key-to-paint windows, thread ms per key:\n${perKey(byName, windows.length, 16)}`;
}

/** The paints per key by element, and the style and layout invalidations by element and reason. */
async function paintsPerKey(cdp, events, { onMain, windows }) {
  const paints = new Map();
  for (const e of onMain.filter((e) => e.name === 'Paint')) {
    paints.set(e.args.data.nodeId, (paints.get(e.args.data.nodeId) ?? 0) + ms(e.tdur ?? 0));
  }
  await cdp.send('DOM.getDocument', { depth: -1 });
  const named = new Map();
  for (const [id, total] of paints) {
    const { node } = await cdp.send('DOM.describeNode', { backendNodeId: id }).catch(() => ({ node: null }));
    named.set(`${node?.nodeName ?? id} ${JSON.stringify(node?.attributes ?? [])}`, total);
  }
  const reasons = new Map();
  for (const e of events.filter((e) => e.name.endsWith('InvalidationTracking'))) {
    const data = e.args.data;
    const key = `${e.name} ${data.nodeName} ${data.reason ?? ''}`;
    reasons.set(key, (reasons.get(key) ?? 0) + 1);
  }
  return `paints, thread ms per key:\n${perKey(named, windows.length, 8)}\ninvalidations per key:\n${perKey(reasons, windows.length, 12)}`;
}

/** Types the keys with tracing (and the sampling profiler when asked) on: the latencies, trace events and profile. */
async function traceTyping(page, cdp) {
  await typeTimed(page, 'warm ');
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const traced = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  const invalidations = options.paints ? ',disabled-by-default-devtools.timeline.invalidationTracking' : '';
  await cdp.send('Tracing.start', { categories: `toplevel,devtools.timeline${invalidations}`, transferMode: 'ReportEvents' });
  if (options.sampling) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
  }
  const latencies = await typeTimed(page, keys);
  const profile = options.sampling ? (await cdp.send('Profiler.stop')).profile : null;
  await cdp.send('Tracing.end');
  await traced;
  return { latencies, events, profile };
}

const browser = await launchChromium();
try {
  const target = await openTarget(browser);
  if (options.css) await target.page.addStyleTag({ content: String(options.css) });
  const cdp = await target.page.context().newCDPSession(target.page);
  const { latencies, events, profile } = await traceTyping(target.page, cdp);
  const sorted = [...latencies].sort((a, b) => a - b);
  console.log(`${options.target}: ${options.keys} keys, key to paint p50 ${sorted[sorted.length >> 1].toFixed(1)} ms, p95 ${sorted[Math.floor(sorted.length * 0.95)].toFixed(1)} ms`);
  const windows = keyWindows(events);
  console.log(cpuPerKey(windows));
  console.log(eventsPerKey(windows));
  if (options.paints) console.log(await paintsPerKey(cdp, events, windows));
  if (profile) {
    const times = functionTimes(profile);
    for (const kind of ['self', 'total']) console.log(`${kind} time per function, ms per key:\n${perKey(new Map(times[kind]), options.keys, options.top)}`);
  }
  await target.close();
} finally {
  await browser.close();
}
