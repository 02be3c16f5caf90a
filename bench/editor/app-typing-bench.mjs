#!/usr/bin/env node
// Keystroke to paint in the real app (WebKitGTK, driven through WebDriver) while typing at the
// end of a 5,000-line note with a generated vault of 20,000 more notes open, against the same
// keys typed into a bare text area laid over the same web view in the same run (the floor),
// with the web view's frame interval. Between the two, the same keys typed into a Markdown
// editor of its own laid over the app (the same engine and extensions on the same note, no
// workspace behind it): what CodeMirror costs in this engine, so that the app's own share
// per key is the difference.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/editor/app-typing-bench.mjs [--keys 100] [--vault 20000] [--build build]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseOptions } from '../lib/options.mjs';
import { quantile } from '../lib/statistics.mjs';
import { writeGeneratedVault } from '../lib/generatedVault.mjs';
import { longNote } from './longNote.mjs';
import { buildOverlayScript } from './benchPage.mjs';
import { installKeyTimer } from './keyLatency.mjs';

const options = parseOptions(process.argv.slice(2), { keys: 100, vault: 20000, build: 'build' });
const build = path.resolve(String(options.build));
process.env.VELLORAN_APP ??= path.join(build, 'velloran');
const { AppSession } = await import('../../e2e/lib/webdriver.mjs');
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const sleep = (delay) => new Promise((resolve) => setTimeout(resolve, delay));
const ms = (value) => `${value.toFixed(2)} ms`;

async function waitFor(session, script, args = [], timeoutMs = 180000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await session.execute(script, args).catch(() => false)) return;
    await sleep(20);
  }
  throw new Error(`timed out: ${script}`);
}

/** Types `count` keys of a sentence into the element, each once the previous one was painted. */
async function typeTimed(session, css, count) {
  const text = 'the quick brown fox jumps over the lazy dog ';
  await session.execute(`(${installKeyTimer.toString()})()`);
  const element = await session.command('POST', '/element', { using: 'css selector', value: css });
  for (let i = 0; i < count; i += 1) {
    await session.command('POST', `/element/${element[ELEMENT]}/value`, { text: text[i % text.length] });
    await waitFor(session, 'return window.__keyLatencies.length >= arguments[0]', [i + 1], 180000);
  }
  return session.execute('return [...window.__keyLatencies]');
}

const overlayScript = await buildOverlayScript();
const vault = writeGeneratedVault(options.vault, 'velloran-typing-bench-');
fs.writeFileSync(path.join(vault, 'Long note.md'), longNote());
const dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-typing-bench-data-'));
fs.mkdirSync(path.join(dataHome, 'com.harlo.velloran'), { recursive: true });
fs.writeFileSync(path.join(dataHome, 'com.harlo.velloran', 'state.json'), JSON.stringify({ vaultPath: vault, theme: null }));
const session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome } });
try {
  await waitFor(session, 'return /^(Entry \\d+|Long note)$/.test(document.querySelector(".topbar h1")?.textContent ?? "")');
  // The long note through the search box, which is emptied again before typing.
  const setSearch = `const input = document.querySelector('.searchBox input');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
    input.dispatchEvent(new Event('input', { bubbles: true }));`;
  await session.execute(setSearch, ['Long note']);
  await waitFor(session, 'return [...document.querySelectorAll(".noteItem")].some((row) => row.textContent.includes("Long note"))');
  await session.execute('[...document.querySelectorAll(".noteItem")].find((row) => row.textContent.includes("Long note")).click()');
  await waitFor(session, 'return document.querySelector(".topbar h1")?.textContent === "Long note" && document.querySelector(".cm-content") !== null');
  await session.execute(setSearch, ['']);
  const content = await session.command('POST', '/element', { using: 'css selector', value: '.cm-content' });
  await session.command('POST', `/element/${content[ELEMENT]}/click`, {});
  // Control+End: to the end of the note.
  await session.command('POST', `/element/${content[ELEMENT]}/value`, { text: '\uE009\uE010\uE000' });
  await sleep(1000);
  const app = await typeTimed(session, '.cm-content', options.keys);

  await session.execute(overlayScript);
  await session.execute('window.mountOverlayEditor()');
  // A new editor parses the note in the background for a while; the app's had long finished.
  await sleep(2000);
  await typeTimed(session, '#benchEditor .cm-content', 10);
  const editor = await typeTimed(session, '#benchEditor .cm-content', options.keys);
  await session.execute('document.getElementById("benchEditor").remove()');

  await session.execute(`const area = document.createElement('textarea');
    area.id = 'benchFloor';
    area.style.cssText = 'position:fixed;left:20px;top:20px;width:600px;height:300px;z-index:99999';
    document.body.append(area);`);
  const frame = await session.executeAsync(`const done = arguments[arguments.length - 1];
    const times = [];
    const step = (time) => { times.push(time); if (times.length <= 120) requestAnimationFrame(step); else {
      const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b); done(gaps[gaps.length >> 1]); } };
    requestAnimationFrame(step);`);
  const floor = await typeTimed(session, '#benchFloor', options.keys);

  const p95Floor = quantile(floor, 0.95);
  const row = (label, keys) =>
    console.log(`  ${label.padEnd(34)} ${ms(quantile(keys, 0.5)).padStart(10)} ${ms(quantile(keys, 0.95)).padStart(10)} ${(quantile(keys, 0.95) / p95Floor).toFixed(2).padStart(7)}`);
  console.log(`real app (WebKitGTK): a 5,000-line note typed into with ${options.vault.toLocaleString('en-US')} more notes open; ${options.keys} keys`);
  console.log(`web view frame interval: ${ms(frame)} (median of 120 frames)`);
  console.log('\nkeystroke to paint                          p50        p95   p95 / floor');
  row('bare text area over the app (floor)', floor);
  row('Markdown editor alone over the app', editor);
  row('whole app, long note', app);
} finally {
  await session.stop();
  fs.rmSync(vault, { recursive: true, force: true });
  fs.rmSync(dataHome, { recursive: true, force: true });
}
