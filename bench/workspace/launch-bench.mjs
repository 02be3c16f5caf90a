// Launching the real app: time from launch to the first note shown with a 20,000-note vault
// against the same launch with a one-note vault, in the same run, and the memory figures: the
// native process's RSS before and after a whole listing through the bridge, and the whole app's
// PSS (native and web processes) with each vault open against the vault's text size.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/workspace/launch-bench.mjs [build folder] [runs]

import path from 'node:path';
import { median } from '../lib/statistics.mjs';
import { dataHomeOpening, vaultTextBytes, writeGeneratedVault } from '../lib/generatedVault.mjs';
import { closeApp, removeLater } from './appSessions.mjs';
import { findAppPid, rssMb, treePssMb } from './processMemory.mjs';

const build = path.resolve(process.argv[2] ?? 'build');
const RUNS = Number(process.argv[3] ?? 3);
process.env.VELLORAN_APP ??= path.join(build, 'velloran');
const { AppSession, FOLLOW_LARGE_ANSWER } = await import('../../e2e/lib/webdriver.mjs');

const NOTES = 20000;
const SETTLE_MS = 3000;
const sleep = (delay) => new Promise((resolve) => setTimeout(resolve, delay));


// The first note, "Entry 0", with its title and its text in the editor.
const FIRST_NOTE_SHOWN = `return document.querySelector('.topbar h1')?.textContent === 'Entry 0'
  && (document.querySelector('.cm-content')?.textContent ?? '').includes('Related: [[Entry');`;
// Every text has arrived: nothing is said to be loading any more.
const ALL_ARRIVED = `return document.querySelector('.topbar h1') !== null && document.querySelector('.loadingStatus') === null;`;

// Watches the page's main thread from the first note on: the longest gap between timer ticks
// 5 ms apart, less those 5 ms, is the longest task that held the thread while texts arrived.
const WATCH_STALLS = `window.velloranLongestStall = 0;
  let last = performance.now();
  const tick = setInterval(() => {
    const now = performance.now();
    window.velloranLongestStall = Math.max(window.velloranLongestStall, now - last - 5);
    last = now;
    if (document.querySelector('.loadingStatus') === null) clearInterval(tick);
  }, 5);`;

/** Launches the app on the vault: ms to the first note shown, and the session, still open. */
async function launch(vault) {
  const dataHome = dataHomeOpening(vault);
  const launched = Date.now();
  const session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome } });
  await session.waitFor(FIRST_NOTE_SHOWN, 180000, 10);
  await session.execute(WATCH_STALLS);
  return { firstNote: Date.now() - launched, launchedAt: launched, session, dataHome, app: findAppPid(session.driver.pid) };
}

/** The native RSS before and after one whole listing through the page's bridge, settled. */
async function listingRss(session, app, vault) {
  // A whole listing of the large vault can take longer than the default 30 s on a loaded machine.
  await session.command('POST', '/timeouts', { script: 300000 });
  const before = rssMb(app);
  // As the page's own bridge calls it (a large answer is fetched as a download); the page keeps nothing.
  await session.executeAsync(
    `const [vault, done] = arguments;
     window.webkit.messageHandlers.velloran.postMessage({ cmd: 'list_notes', args: { vault } }).then(${FOLLOW_LARGE_ANSWER})
       .then(() => done(true), () => done(false));`,
    [vault],
  );
  await sleep(SETTLE_MS);
  return { before, after: rssMb(app) };
}

const small = writeGeneratedVault(1, 'velloran-launch-bench-one-');
const large = writeGeneratedVault(NOTES, 'velloran-launch-bench-');
const textMb = vaultTextBytes(large) / (1024 * 1024);
const runs = [];
try {
  for (let run = 0; run < RUNS; run += 1) {
    const one = await launch(small);
    await sleep(SETTLE_MS);
    const emptyPss = treePssMb(one.app);
    await closeApp(one);

    const full = await launch(large);
    await full.session.waitFor(ALL_ARRIVED, 180000, 10);
    const arrived = Date.now() - full.launchedAt;
    const stall = await full.session.execute('return window.velloranLongestStall;');
    await sleep(SETTLE_MS);
    const vaultPss = treePssMb(full.app);
    const rss = await listingRss(full.session, full.app, large);
    await closeApp(full);
    runs.push({ empty: one.firstNote, full: full.firstNote, arrived, stall, emptyPss, vaultPss, rss });
    console.log(
      `run ${run + 1}: first note ${full.firstNote} ms vs ${one.firstNote} ms (${(full.firstNote / one.firstNote).toFixed(2)}x); ` +
        `every text in ${arrived} ms, longest stall meanwhile ${stall.toFixed(0)} ms; ` +
        `PSS ${vaultPss.toFixed(0)} MB vs ${emptyPss.toFixed(0)} MB; native RSS ${rss.before.toFixed(0)} -> ${rss.after.toFixed(0)} MB`,
    );
  }
} finally {
  // The app may still be writing the graph artifact into the vault when it is stopped.
  removeLater(small);
  removeLater(large);
}

const ratios = runs.map((r) => r.full / r.empty);
const growth = runs.map((r) => r.vaultPss - r.emptyPss);
const kept = runs.map((r) => r.rss.after - r.rss.before);
const spread = (values, digits = 2) => `${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)}`;
console.log(`build: ${build}; vault: ${NOTES.toLocaleString('en')} notes, ${textMb.toFixed(1)} MB of text; ${RUNS} runs`);
console.log(`launch to first note, ${NOTES.toLocaleString('en')} notes: ${median(runs.map((r) => r.full))} ms median (${spread(runs.map((r) => r.full), 0)})`);
console.log(`launch to first note, one-note vault:  ${median(runs.map((r) => r.empty))} ms median (${spread(runs.map((r) => r.empty), 0)})`);
console.log(`ratio large / one-note launch: ${median(ratios).toFixed(2)}x median (${spread(ratios)}); goal at most 2x`);
console.log(`launch to every text arrived: ${median(runs.map((r) => r.arrived))} ms median; longest main-thread stall while arriving: ${median(runs.map((r) => r.stall)).toFixed(0)} ms median (${spread(runs.map((r) => r.stall), 0)})`);
console.log(`native RSS kept after a whole listing: ${median(kept).toFixed(1)} MB median (${spread(kept, 1)}); goal within 10 MB`);
console.log(`whole-app PSS growth, vault open vs one-note vault: ${median(growth).toFixed(0)} MB median (${spread(growth, 0)})`);
console.log(`ratio PSS growth / vault text: ${(median(growth) / textMb).toFixed(2)}x (${spread(growth.map((g) => g / textMb))}); goal at most 3x`);
