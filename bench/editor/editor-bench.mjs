#!/usr/bin/env node
// Times the note editor and preview in Chromium with a 5,000-line note:
//   keystroke to paint while typing 200 keys: the Markdown editor alone on a bench page, and
//     the whole app in browser mode (editor, workspace store, inspector panels) when the
//     built UI holds the workspace;
//   preview rendering (Markdown to HTML with heading ids, code figures and highlighting, then
//     the sanitiser), first and then with a key typed before each run, against marked alone
//     on the same text, in the same page and run.
//   With --vault N, the whole app has N more notes open beside the long one (links and tags
//   among them), so that what the workspace does per key with a large vault shows; it is then
//   timed a second time without the browser-mode notes cache, which the desktop app never writes.
// The floor is measured in the same run: the same keys typed into a bare text area on an empty
// page (the browser's own key-to-paint), and that page's frame interval; the rows are given as
// ratios to the bare text area.
// Usage: node bench/editor/editor-bench.mjs [--keys 200] [--runs 15] [--vault 0]
//   $VELLORAN_UI_DIST (else build/ui-dist): the built UI for the whole-app figure.
import fs from 'node:fs';
import path from 'node:path';
import { launchChromium, openUiWithNotes, serveFolder, uiDist } from '../../e2e/lib/browser.mjs';
import { parseOptions } from '../lib/options.mjs';
import { median, quantile } from '../lib/statistics.mjs';
import { buildBenchPage } from './benchPage.mjs';
import { longNote } from './longNote.mjs';
import { frameInterval, typeTimed } from './keyLatency.mjs';
import { makeNotes } from '../keyboard/benchVault.mjs';

const options = parseOptions(process.argv.slice(2), { keys: 200, runs: 15, vault: 0 });

/** Types `count` keys of an ordinary sentence; the latency of each. */
function typeKeys(page, count) {
  const text = 'the quick brown fox jumps over the lazy dog ';
  return typeTimed(page, Array.from({ length: count }, (_, i) => text[i % text.length]).join(''));
}

async function benchPage(browser, folder) {
  const server = await serveFolder(folder);
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  try {
    await page.goto(server.url);
    await page.waitForFunction(() => typeof window.benchPreview === 'function');
    const preview = await page.evaluate((runs) => window.benchPreview(runs), options.runs);
    await page.evaluate(() => {
      window.__length = window.mountEditor();
    });
    const keys = await typeKeys(page, options.keys);
    return { preview, keys };
  } finally {
    await page.close();
    await server.close();
  }
}

/** The floor: keys typed into a bare text area on an empty page, and that page's frame interval. */
async function emptyPage(browser) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  try {
    await page.setContent('<textarea style="width:600px;height:400px"></textarea>');
    await page.focus('textarea');
    const frame = await frameInterval(page);
    const keys = await typeKeys(page, options.keys);
    return { frame, keys };
  } finally {
    await page.close();
  }
}

/** Stands in for the desktop app, which keeps notes in the vault only: the page's notes cache
 *  (browser mode rewrites every note into web storage when the typing pauses) is not written. */
function dropNotesCache() {
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    if (key !== 'velloran.notes') setItem.call(this, key, value);
  };
}

async function appTyping(browser, { notesCache }) {
  const dist = uiDist();
  if (!fs.existsSync(path.join(dist, 'index.html'))) return null;
  const server = await serveFolder(dist);
  const note = { id: 'long', title: 'Long note', path: 'Long note.md', content: longNote(), updatedAt: new Date().toISOString() };
  const app = await openUiWithNotes({ browser, url: server.url }, { notes: [note, ...makeNotes(options.vault)], active: note.id, mode: 'edit' });
  try {
    const editor = await app.page.waitForSelector('.editorHost .cm-content');
    if (!notesCache) await app.page.evaluate(dropNotesCache);
    await editor.click();
    await app.page.keyboard.press('Control+End');
    return await typeKeys(app.page, options.keys);
  } finally {
    await app.close();
    await server.close();
  }
}

const ms = (value) => `${value.toFixed(2)} ms`;

const pageDir = await buildBenchPage();
const browser = await launchChromium();
try {
  const floor = await emptyPage(browser);
  const bench = await benchPage(browser, pageDir);
  const app = await appTyping(browser, { notesCache: true });
  const appNoCache = app && options.vault > 0 ? await appTyping(browser, { notesCache: false }) : null;
  const { first, rows, characters } = bench.preview;
  const vault = options.vault > 0 ? `; the whole app with ${options.vault.toLocaleString('en-US')} more notes open` : '';
  console.log(`note: 5,000 lines, ${characters.toLocaleString('en-US')} characters; ${options.runs} preview runs, ${options.keys} keys${vault}`);
  const floorP95 = quantile(floor.keys, 0.95);
  const row = (label, keys) =>
    console.log(
      `  ${label.padEnd(28)} ${ms(quantile(keys, 0.5)).padStart(12)} ${ms(quantile(keys, 0.95)).padStart(12)} ${(quantile(keys, 0.95) / floorP95).toFixed(2).padStart(8)}`,
    );
  console.log(`\nempty page: frame interval ${ms(floor.frame)} (median of 120 frames)`);
  console.log('\nkeystroke to paint                    p50          p95  p95 / bare text area');
  row('bare text area (floor)', floor.keys);
  row('editor alone', bench.keys);
  if (app) row('whole app', app);
  else console.log('  whole app                    (the built UI has no workspace editor yet)');
  if (appNoCache) row('whole app, no notes cache', appNoCache);
  if (appNoCache) console.log("  (no notes cache: browser mode's web-storage copy of the notes, which the desktop app never writes, is not written)");
  console.log(`\npreview render: first ${ms(first)} (nothing highlighted yet); then per key typed (median):`);
  console.log(`  convert + highlight  ${ms(median(rows.convert)).padStart(12)}`);
  console.log(`  sanitise             ${ms(median(rows.sanitise)).padStart(12)}`);
  console.log(`  whole preview        ${ms(median(rows.preview)).padStart(12)}`);
  console.log(`  marked alone         ${ms(median(rows.marked)).padStart(12)}`);
  console.log(`  ratio preview / marked: ${(median(rows.preview) / median(rows.marked)).toFixed(2)}`);
} finally {
  await browser.close();
  fs.rmSync(pageDir, { recursive: true, force: true });
}
