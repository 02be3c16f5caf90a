#!/usr/bin/env node
// Times, in Chromium with the built UI in browser mode and a 20,000-note vault, each key from
// its keydown to the frame that shows its results painted: typed into the quick switcher, and
// typed after `[[` in the note editor. The peer, in the same browser and run, is a bare page
// whose field filters the same titles by plain case-insensitive substring on each key and
// draws the first 50 as list rows: the least a search box over the vault does per key.
// Usage: node bench/keyboard/switcher-page-bench.mjs [--notes 20000] [--rounds 3] [--css file.css] [--height 0]
//   --css adds a style sheet to the app's page first, to try a style change without a build.
//   --height sets the app's window height in pixels (0: the test harness's 900), e.g. one too tall for a page of switcher rows.
//   $VELLORAN_UI_DIST (else build/ui-dist): the built UI.
import fs from 'node:fs';
import { launchChromium, openUiWithNotes, serveFolder } from '../../e2e/lib/browser.mjs';
import { typeTimed } from '../editor/keyLatency.mjs';
import { parseOptions } from '../lib/options.mjs';
import { median, quantile } from '../lib/statistics.mjs';
import { makeNotes, QUERIES } from './benchVault.mjs';

const options = parseOptions(process.argv.slice(2), { notes: 20000, rounds: 3, css: '', height: 0 });
const notes = makeNotes(options.notes);
const ACTIVE = { id: 'Bench note.md', title: 'Bench note', path: 'Bench note.md', content: '# Bench note\n\n', updatedAt: '2024-05-01T10:00:00.000Z' };

/** The peer page: one field and a list, filtered by substring on each input event. */
function peerPage(titles) {
  const list = document.createElement('ul');
  const field = document.createElement('input');
  document.body.append(field, list);
  const lower = titles.map((title) => title.toLowerCase());
  field.addEventListener('input', () => {
    const needle = field.value.toLowerCase();
    const rows = [];
    for (let i = 0; i < titles.length && rows.length < 50; i += 1) {
      if (lower[i].includes(needle)) {
        const row = document.createElement('li');
        row.textContent = titles[i];
        rows.push(row);
      }
    }
    list.replaceChildren(...rows);
  });
  field.focus();
}

async function peerKeys(browser) {
  const page = await browser.newPage();
  try {
    await page.setContent('<!doctype html><title>peer</title>');
    await page.evaluate(peerPage, notes.map((note) => note.title));
    const times = [];
    for (let round = 0; round < options.rounds; round += 1) {
      for (const query of QUERIES) {
        await page.fill('input', '');
        times.push(...(await typeTimed(page, query)));
      }
    }
    return times;
  } finally {
    await page.close();
  }
}

/** The built UI with the vault in its notes cache and the bench note open for editing. */
async function openApp(browser, url) {
  const app = await openUiWithNotes({ browser, url }, { notes: [ACTIVE, ...notes], active: ACTIVE.id, mode: 'edit' });
  await app.page.waitForSelector('.editorHost .cm-content');
  if (options.css) await app.page.addStyleTag({ content: fs.readFileSync(options.css, 'utf8') });
  if (options.height) await app.page.setViewportSize({ width: 1400, height: options.height });
  return app;
}

/** Each query's key times, in the order typed: the first keys after opening are told apart. */
async function switcherKeys(page) {
  const times = [];
  const opening = [];
  for (let round = 0; round < options.rounds; round += 1) {
    for (const query of QUERIES) {
      await page.evaluate(() => document.querySelector('.editorHost .cm-content')?.focus());
      await page.waitForFunction(() => document.activeElement?.classList.contains('cm-content'));
      opening.push(...(await typeTimedKey(page, 'Control+o')));
      await page.waitForSelector('.switcherModal input:focus');
      times.push(await typeTimed(page, query));
      // Every key's rows were drawn: the last query's shows a match or the create row.
      const shown = await page.$$eval('.switcherItem', (rows) => rows.length);
      if (shown === 0) throw new Error(`the switcher shows no row for "${query}"`);
      await page.keyboard.press('Escape');
      await page.waitForSelector('.switcherModal', { state: 'detached' });
    }
  }
  return { times, opening };
}

/** One key press (a chord like Control+o), timed like a typed character. */
async function typeTimedKey(page, key) {
  await typeTimed(page, '');
  await page.keyboard.press(key);
  await page.waitForFunction(() => window.__keyLatencies.length >= 1, null, { polling: 'raf' });
  return page.evaluate(() => [...window.__keyLatencies]);
}

async function completionKeys(page) {
  const times = [];
  await page.click('.editorHost .cm-content');
  await page.keyboard.press('Control+End');
  for (let round = 0; round < options.rounds; round += 1) {
    for (const query of QUERIES) {
      await page.keyboard.type('[[');
      await page.waitForSelector('.cm-tooltip-autocomplete');
      times.push(await typeTimed(page, query));
      // The list answers the last key typed: its first option holds the query's last part.
      const first = await page.$eval('.cm-tooltip-autocomplete li', (row) => row.textContent).catch(() => null);
      if (!first) {
        const line = await page.evaluate(() => [...document.querySelectorAll('.cm-line')].map((l) => l.textContent).slice(-3));
        throw new Error(`the completion shows nothing for "${query}": ${JSON.stringify(line)}`);
      }
      await page.keyboard.press('Escape');
      await page.keyboard.press('Enter');
    }
  }
  return times;
}

const ms = (value) => `${value.toFixed(2)} ms`.padStart(11);

/** The rows printed for a typed list: all keys, then the first and second key of each query and the rest. */
function typedRows(name, perQuery) {
  return [
    [`${name}, per key`, perQuery.flat()],
    [`  1st key after opening`, perQuery.map((keys) => keys[0])],
    [`  2nd key`, perQuery.map((keys) => keys[1])],
    [`  3rd key onwards`, perQuery.flatMap((keys) => keys.slice(2))],
  ];
}

const server = await serveFolder();
const browser = await launchChromium();
try {
  const peer = await peerKeys(browser);
  const app = await openApp(browser, server.url);
  let switcher;
  let completion;
  try {
    switcher = await switcherKeys(app.page);
    completion = await completionKeys(app.page);
  } finally {
    await app.close();
  }
  const peerP50 = median(peer);
  const peerP95 = quantile(peer, 0.95);
  console.log(`${options.notes} notes, ${options.rounds} rounds of ${QUERIES.length} queries; key to results painted`);
  console.log('                              p50         p95        max   p50 / peer  p95 / peer');
  for (const [name, times] of [
    ['peer: substring field', peer],
    ...typedRows('quick switcher', switcher.times),
    ...typedRows('[[ completion', completion),
    ['Ctrl+O to switcher shown', switcher.opening],
  ]) {
    const p50 = median(times);
    const p95 = quantile(times, 0.95);
    const max = Math.max(...times);
    console.log(`${name.padEnd(26)}${ms(p50)} ${ms(p95)} ${ms(max)}   ${(p50 / peerP50).toFixed(2).padStart(8)}x ${(p95 / peerP95).toFixed(2).padStart(9)}x`);
  }
} finally {
  await browser.close();
  await server.close();
}
