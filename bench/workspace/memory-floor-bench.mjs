// The floor under the app's memory with a large vault open: what the web view costs just to
// receive a vault's listing and hold it, measured in the real app under Xvfb.
//
// In one run:
//   - floor: the app opened on a one-note vault, whose page then fetches the 20,000-note vault's
//     listing through its own bridge (as the app does at launch) and keeps it in a variable;
//   - app: the app launched on the 20,000-note vault itself, every text arrived and the work
//     that follows settled;
//   - changed: the same app after one note was written by another program, which makes it list
//     the whole vault again (as after a pull), settled again.
// Both grow from the same one-note app's PSS (native and web processes). Their growth is printed
// against the vault's text size, so that the app's own share is the gap between the two. Private
// memory is printed beside it: PSS also moves when other programs map the same libraries.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/workspace/memory-floor-bench.mjs [build folder] [runs]

import fs from 'node:fs';
import path from 'node:path';
import { median } from '../lib/statistics.mjs';
import { dataHomeOpening, vaultTextBytes, writeGeneratedVault } from '../lib/generatedVault.mjs';
import { closeApp, removeLater } from './appSessions.mjs';
import { findAppPid, treePrivateMb, treePssMb } from './processMemory.mjs';

const build = path.resolve(process.argv[2] ?? 'build');
const RUNS = Number(process.argv[3] ?? 2);
process.env.VELLORAN_APP ??= path.join(build, 'velloran');
const { AppSession, FOLLOW_LARGE_ANSWER } = await import('../../e2e/lib/webdriver.mjs');

const NOTES = 20000;
const SETTLE_LIMIT_MS = 90000;
// Six samples, ten seconds: the web process gives freed memory back in steps several seconds
// apart, and a shorter window can end on a plateau between two of them.
const SETTLED_SAMPLES = 6;
const sleep = (delay) => new Promise((resolve) => setTimeout(resolve, delay));

const NOTE_SHOWN = `return document.querySelector('.topbar h1') !== null && document.querySelector('.cm-content') !== null;`;
const ALL_ARRIVED = `return document.querySelector('.topbar h1') !== null && document.querySelector('.loadingStatus') === null;`;
const treeCounts = (notes) => `return document.querySelector('.noteTreeCounter')?.textContent === ${JSON.stringify(`${notes} notes`)};`;

async function launch(vault) {
  const dataHome = dataHomeOpening(vault);
  const session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome } });
  await session.waitFor(NOTE_SHOWN, 180000, 20);
  return { session, dataHome, app: findAppPid(session.driver.pid) };
}

/** The page fetches the vault's listing through its bridge and keeps it (or drops it). */
async function holdListing(session, vault) {
  await session.command('POST', '/timeouts', { script: 300000 });
  const count = await session.executeAsync(
    `const [vault, done] = arguments;
     window.webkit.messageHandlers.velloran.postMessage({ cmd: 'list_notes', args: { vault } }).then(${FOLLOW_LARGE_ANSWER})
       .then((records) => { window.velloranHeldListing = records; done(records.length); }, (error) => done(-1));`,
    [vault],
  );
  if (count !== NOTES) throw new Error(`the listing held ${count} notes, not ${NOTES}`);
}

/**
 * The app's memory once settled: sampled every two seconds until six samples in a row agree
 * within 3 MB. The work that follows a launch (the graph, its artifact, the query worker) runs for
 * several seconds after the last text has arrived, and its peak is not what the app keeps.
 */
async function memory(app) {
  const samples = [];
  const started = Date.now();
  for (;;) {
    await sleep(2000);
    samples.push({ pss: treePssMb(app), own: treePrivateMb(app) });
    const last = samples.slice(-SETTLED_SAMPLES).map((sample) => sample.own);
    if (last.length === SETTLED_SAMPLES && Math.max(...last) - Math.min(...last) <= 3) break;
    if (Date.now() - started > SETTLE_LIMIT_MS) {
      console.error(`memory still moving after ${SETTLE_LIMIT_MS / 1000} s: ${last.map((mb) => mb.toFixed(0)).join(', ')} MB`);
      break;
    }
  }
  return samples[samples.length - 1];
}

const grown = (after, before) => ({ pss: after.pss - before.pss, own: after.own - before.own });

const small = writeGeneratedVault(1, 'velloran-floor-bench-one-');
const large = writeGeneratedVault(NOTES, 'velloran-floor-bench-');
const textMb = vaultTextBytes(large) / (1024 * 1024);
const runs = [];
try {
  for (let run = 0; run < RUNS; run += 1) {
    const one = await launch(small);
    const empty = await memory(one.app);
    await holdListing(one.session, large);
    const held = await memory(one.app);
    await one.session.execute('window.velloranHeldListing = null;');
    const dropped = await memory(one.app);
    await closeApp(one);

    const full = await launch(large);
    await full.session.waitFor(ALL_ARRIVED, 180000, 20);
    const open = await memory(full.app);
    const outside = path.join(large, `Written outside ${run}.md`);
    fs.writeFileSync(outside, `# Written outside ${run}\n`);
    await full.session.waitFor(treeCounts(NOTES + 1), 60000, 50);
    const changed = await memory(full.app);
    await closeApp(full);
    fs.rmSync(outside);
    const result = { floor: grown(held, empty), dropped: grown(dropped, empty), app: grown(open, empty), changed: grown(changed, empty) };
    runs.push(result);
    const line = (key) => `+${result[key].pss.toFixed(0)} MB (private +${result[key].own.toFixed(0)} MB)`;
    console.log(
      `run ${run + 1}: one-note app ${empty.pss.toFixed(0)} MB (private ${empty.own.toFixed(0)} MB); listing held ${line('floor')}, ` +
        `then dropped ${line('dropped')}; app with the vault open ${line('app')}, after a note written outside ${line('changed')}`,
    );
  }
} finally {
  removeLater(small);
  removeLater(large);
}

const of = (key, kind = 'pss') => median(runs.map((r) => r[key][kind]));
const times = (value) => `${(value / textMb).toFixed(2)}x the text`;
console.log(`build: ${build}; vault: ${NOTES.toLocaleString('en')} notes, ${textMb.toFixed(1)} MB of text; ${RUNS} runs; medians of PSS growth (private growth)`);
console.log(`floor, the listing held by the page: +${of('floor').toFixed(0)} MB, ${times(of('floor'))} (+${of('floor', 'own').toFixed(0)} MB)`);
console.log(`the listing fetched and dropped: +${of('dropped').toFixed(0)} MB, ${times(of('dropped'))} (+${of('dropped', 'own').toFixed(0)} MB)`);
const appLine = (key) => `+${of(key).toFixed(0)} MB, ${times(of(key))}, ${(of(key) / of('floor')).toFixed(2)}x the floor (+${of(key, 'own').toFixed(0)} MB, ${times(of(key, 'own'))})`;
console.log(`the app with the vault open: ${appLine('app')}`);
console.log(`the same app after a note written outside was listed: ${appLine('changed')}`);
