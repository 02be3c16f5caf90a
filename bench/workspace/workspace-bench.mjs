// The workspace in the real app on a generated vault of 20,000 notes: time from launch to the
// first note shown, and the main-thread time of one listing refresh after a save, against
// list_notes alone through velloran-headless in the same run.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/workspace/workspace-bench.mjs [build folder]

import fs from 'node:fs';
import path from 'node:path';
import { dataHomeOpening, generatedFolderCount, writeGeneratedVault } from '../lib/generatedVault.mjs';

const build = path.resolve(process.argv[2] ?? 'build');
process.env.VELLORAN_APP ??= path.join(build, 'velloran');
process.env.VELLORAN_HEADLESS ??= path.join(build, 'velloran-headless');
const { AppSession, FOLLOW_LARGE_ANSWER } = await import('../../e2e/lib/webdriver.mjs');
const { HeadlessClient } = await import('../../e2e/lib/headless.mjs');

const NOTES = 20000;
const RUNS = 5;
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const sleep = (delay) => new Promise((resolve) => setTimeout(resolve, delay));

async function headlessListTime(vault) {
  const client = new HeadlessClient();
  await client.invoke('list_notes', { vault });
  const times = [];
  for (let i = 0; i < RUNS; i += 1) {
    const start = process.hrtime.bigint();
    await client.invoke('list_notes', { vault });
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  await client.close();
  return median(times);
}


/** Durations of the page's "velloran:<name>" measures. */
function measures(session, name) {
  return session.execute(`return performance.getEntriesByName(arguments[0]).map((e) => [e.startTime, e.duration]);`, [`velloran:${name}`]);
}

const vault = writeGeneratedVault(NOTES, 'velloran-workspace-bench-');
const dataHome = dataHomeOpening(vault, 'velloran-workspace-bench-data-');

const headlessList = await headlessListTime(vault);

const launched = Date.now();
const session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome } });
try {
  await session.waitFor('return /^Entry /.test(document.querySelector(".topbar h1")?.textContent ?? "")', 120000, 20);
  const firstNoteWall = Date.now() - launched;
  await session.waitFor('return performance.getEntriesByName("velloran:vault-shown").length > 0', 120000, 20);
  const [[shownAt, shownApply]] = await measures(session, 'vault-shown');
  const bridgeList = await session.executeAsync(
    `const [vault, done] = arguments;
     const start = performance.now();
     window.webkit.messageHandlers.velloran.postMessage({ cmd: 'list_notes', args: { vault } }).then(${FOLLOW_LARGE_ANSWER})
       .then(() => done(performance.now() - start));`,
    [vault],
  );
  // Let the refresh that follows the opening settle: an identical listing rebuilds nothing.
  await sleep(3000);
  const identical = (await measures(session, 'listing-refresh')).map(([, duration]) => duration);

  const refreshes = [];
  const editor = await session.command('POST', '/element', { using: 'css selector', value: '.cm-content' });
  for (let run = 0; run < RUNS; run += 1) {
    await session.execute('performance.clearMeasures("velloran:listing-refresh")');
    await session.command('POST', `/element/${editor[ELEMENT]}/value`, { text: `x${run}` });
    await session.waitFor('return performance.getEntriesByName("velloran:listing-refresh").length > 0', 20000, 20);
    await sleep(1500);
    const after = await measures(session, 'listing-refresh');
    refreshes.push(Math.max(...after.map(([, duration]) => duration)));
  }
  const refresh = median(refreshes);

  console.log(`vault: ${NOTES.toLocaleString('en')} notes in ${generatedFolderCount(NOTES)} folders`);
  console.log(`list_notes through velloran-headless:       ${ms(headlessList)} median of ${RUNS}`);
  console.log(`list_notes through the app's bridge:        ${ms(bridgeList)}`);
  console.log(`launch to first note shown (wall clock):    ${ms(firstNoteWall)} (WebDriver and app start included)`);
  console.log(`  page start to first note shown:           ${ms(shownAt + shownApply)}`);
  console.log(`  main thread, first listing to render:     ${ms(shownApply)}`);
  console.log(`listing refresh after a save, main thread:  ${ms(refresh)} median of ${RUNS} (${refreshes.map((v) => v.toFixed(0)).join(', ')})`);
  console.log(`  identical listing after opening:          ${identical.map(ms).join(', ') || 'none'}`);
  console.log(`ratio refresh main thread / headless list_notes: ${(refresh / headlessList).toFixed(2)}x`);
  console.log(`ratio page start to first note / headless list_notes: ${((shownAt + shownApply) / headlessList).toFixed(2)}x`);
} finally {
  await session.stop();
  fs.rmSync(vault, { recursive: true, force: true });
  fs.rmSync(dataHome, { recursive: true, force: true });
}
