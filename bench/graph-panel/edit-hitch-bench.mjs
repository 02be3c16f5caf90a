#!/usr/bin/env node
// Times what an edit that changes the graph costs the page in Chromium (browser mode, built UI)
// on a large vault: a tag typed into the open note, then a [[link]], then the line erased, each
// followed by a pause in which the graph catches up. For each edit the renderer's main-thread
// tasks are read from a Chromium trace (every task, not only the ones over 50 ms a long-task
// observer reports) and the longest is printed, with how many ran over one frame; keys typed
// while the graph catches up are timed from keydown to the painted frame. A task's wall time
// also counts the time other processes held the processor; its thread time does not, so on a
// shared machine the thread time shows what the page itself costs.
//   Scenarios, in one run and one browser: the graph panel open in global mode, open in local
//   mode, and closed (the peer: the same edits, no panel), and a bare text area on an empty page
//   (the browser's own floor for the same keys).
// Browser mode's web-storage copy of the notes (rewritten whole when typing pauses) is not
// written, as in the desktop app, which never writes it.
// Usage: node bench/graph-panel/edit-hitch-bench.mjs [--notes 20000] [--rounds 2] [--settle 2500]
//   $VELLORAN_UI_DIST (else build/ui-dist): the built UI.
import { launchChromium, openUiWithNotes, serveFolder } from '../../e2e/lib/browser.mjs';
import { installKeyTimer } from '../editor/keyLatency.mjs';
import { rendererMainThreadEvents } from '../lib/frameProcessorTime.mjs';
import { makeNotes } from '../keyboard/benchVault.mjs';
import { parseOptions } from '../lib/options.mjs';
import { quantile } from '../lib/statistics.mjs';

const options = parseOptions(process.argv.slice(2), { notes: 20000, rounds: 2, settle: 2500 });
const FRAME_MS = 1000 / 60;
/** Keys typed right after an edit's quiet pause began, while the graph is rebuilt and sent. */
const CATCH_UP_KEYS = ' and more';
/** The editor waits this long after the last key before it rebuilds the graph (plus a margin). */
const QUIET_MS = 170;

/** Presses each key once the previous one was painted; the key-to-paint latencies in ms. */
async function pressTimed(page, keys) {
  await page.evaluate(installKeyTimer);
  for (let i = 0; i < keys.length; i += 1) {
    await page.keyboard.press(keys[i]);
    await page.waitForFunction((n) => window.__keyLatencies.length >= n, i + 1, { polling: 'raf' });
  }
  return page.evaluate(() => [...window.__keyLatencies]);
}

const characters = (text) => [...text].map((c) => (c === ' ' ? 'Space' : c));

/** The edits: each is the keys that make it, then keys typed while the graph catches up. */
function edits(linkTitle) {
  return [
    { name: 'type a tag', keys: ['Enter', ...characters('#hitchtag')] },
    { name: 'type a [[link]]', keys: ['Space', ...characters(`[[${linkTitle}]]`)] },
    { name: 'erase the line', keys: ['Shift+Home', 'Backspace', 'Backspace'] },
  ];
}

/**
 * The renderer main thread's tasks in a trace, as [wall ms, thread ms] of each outermost task, on
 * the busiest renderer main thread (the page's).
 */
function mainThreadTasks(events) {
  const byThread = rendererMainThreadEvents(events, ['RunTask']);
  let busiest = [];
  let most = -1;
  for (const tasks of byThread.values()) {
    const total = tasks.reduce((sum, e) => sum + (e.dur ?? 0), 0);
    if (total > most) [most, busiest] = [total, tasks];
  }
  busiest.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const outer = [];
  let end = -Infinity;
  for (const e of busiest) {
    if (e.ts < end) continue;
    outer.push({ wall: (e.dur ?? 0) / 1000, thread: (e.tdur ?? 0) / 1000 });
    end = e.ts + (e.dur ?? 0);
  }
  return outer;
}

/** Runs one edit while tracing: its keys, the catch-up keys after the quiet pause, then the settle time. */
async function tracedEdit(browser, page, edit) {
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  let keys;
  let trace;
  try {
    keys = await pressTimed(page, edit.keys);
    await page.waitForTimeout(QUIET_MS);
    keys = keys.concat(await pressTimed(page, characters(CATCH_UP_KEYS)));
    await page.waitForTimeout(options.settle);
  } finally {
    trace = JSON.parse((await browser.stopTracing()).toString());
  }
  const tasks = mainThreadTasks(trace.traceEvents ?? trace);
  const longest = tasks.reduce((a, b) => (b.wall > a.wall ? b : a), { wall: 0, thread: 0 });
  return { keys, longest, overFrame: tasks.filter((t) => t.wall > FRAME_MS).length };
}

// Installed in the page: waits (at most `limit` ms) until the 2D canvas draws the same picture twice.
async function untilStill(limit) {
  const canvas = document.querySelector('.canvasGraphNetwork canvas');
  const end = performance.now() + limit;
  for (let shown = canvas.toDataURL(); performance.now() < end; ) {
    await new Promise((resolve) => setTimeout(resolve, 300));
    const now = canvas.toDataURL();
    if (now === shown) return;
    shown = now;
  }
}

/** Stands in for the desktop app, which never writes browser mode's web-storage notes cache. */
function dropNotesCache() {
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    if (key !== 'velloran.notes') setItem.call(this, key, value);
  };
}

async function appScenario(browser, url, notes, { panel, graphMode }) {
  const app = await openUiWithNotes({ browser, url }, { notes, active: notes[0].id, mode: 'edit' });
  const { page } = app;
  try {
    await page.evaluate((graphMode) => localStorage.setItem('velloran.uiPrefs', JSON.stringify({ editorMode: 'edit', graphMode, graphEngine: 'canvas2d' })), graphMode);
    await page.reload();
    await page.waitForSelector('.editorHost .cm-content');
    await page.evaluate(dropNotesCache);
    if (panel) {
      await page.click('.graphOpenButton');
      await page.waitForSelector('.graphModal .canvasGraphNetwork canvas');
      // The edits start once the layout of the first view has settled.
      await page.evaluate(untilStill, 30_000);
      // The editor stays behind the panel; keys go to it once it has the focus.
      await page.evaluate(() => document.querySelector('.editorHost .cm-content').focus());
    } else {
      await page.click('.editorHost .cm-content');
    }
    await page.keyboard.press('Control+End');
    await page.waitForTimeout(options.settle);
    const runs = [];
    for (let round = 0; round < options.rounds; round += 1) {
      for (const edit of edits(notes[5].title)) runs.push({ name: edit.name, ...(await tracedEdit(browser, page, edit)) });
    }
    if (app.errors.length) throw new Error(`page errors: ${app.errors.join('; ')}`);
    return runs;
  } finally {
    await app.close();
  }
}

/** The floor: the same keys in a bare text area on an empty page. */
async function bareScenario(browser) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  try {
    await page.setContent('<textarea style="width:600px;height:400px"></textarea>');
    await page.focus('textarea');
    const runs = [];
    for (let round = 0; round < options.rounds; round += 1) {
      for (const edit of edits('Some note')) runs.push({ name: edit.name, ...(await tracedEdit(browser, page, edit)) });
    }
    return runs;
  } finally {
    await page.close();
  }
}

const ms = (value) => `${value.toFixed(1)} ms`;

function report(label, runs) {
  console.log(`\n${label}`);
  for (const run of runs) {
    console.log(
      `  ${run.name.padEnd(18)} longest task ${ms(run.longest.wall).padStart(9)} (thread ${ms(run.longest.thread).padStart(9)})  tasks over a frame ${String(run.overFrame).padStart(3)}`,
    );
  }
  const keys = runs.flatMap((run) => run.keys);
  const longest = Math.max(...runs.map((run) => run.longest.wall));
  const longestThread = Math.max(...runs.map((run) => run.longest.thread));
  console.log(
    `  worst longest task ${ms(longest)} (thread ${ms(longestThread)}); key to paint p50 ${ms(quantile(keys, 0.5))}  p95 ${ms(quantile(keys, 0.95))}  (${keys.length} keys)`,
  );
  return { longest, longestThread, p95: quantile(keys, 0.95) };
}

const notes = makeNotes(options.notes);
const server = await serveFolder();
const browser = await launchChromium();
try {
  const results = [
    ['graph panel open, global', await appScenario(browser, server.url, notes, { panel: true, graphMode: 'global' })],
    ['graph panel open, local', await appScenario(browser, server.url, notes, { panel: true, graphMode: 'local' })],
    ['graph panel closed (peer)', await appScenario(browser, server.url, notes, { panel: false, graphMode: 'local' })],
    ['bare text area (floor)', await bareScenario(browser)],
  ];
  console.log(`${options.notes.toLocaleString('en-US')} notes, ${options.rounds} rounds of 3 edits, ${options.settle} ms settle after each; one frame = ${ms(FRAME_MS)}`);
  const summaries = results.map(([label, runs]) => [label, report(label, runs)]);
  const peer = summaries[2][1];
  console.log('\nagainst the closed panel (peer), same run:');
  for (const [label, summary] of summaries.slice(0, 2)) {
    console.log(
      `  ${label.padEnd(26)} worst task ×${(summary.longest / peer.longest).toFixed(2)} (thread ×${(summary.longestThread / peer.longestThread).toFixed(2)})   key p95 ×${(summary.p95 / peer.p95).toFixed(2)}`,
    );
  }
} finally {
  await browser.close();
  await server.close();
}
