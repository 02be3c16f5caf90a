// What edits that change the graph cost typing in the real app (WebKitGTK under Xvfb): a vault of
// 20,000 generated notes with a generated source root of 20,000 files attached, its functions
// indexed (the graph panel opened once, then closed), so that every edit rebuilds the note graph,
// merges it with the source graph, sends it to the graph worker and saves the artifact.
// Each edit (a tag typed, a [[link]] typed, the line erased) is followed by a pause in which that
// work runs while a few more keys are typed. The page's main thread is watched throughout with a
// timer ticking every 5 ms: the longest gap less those 5 ms is the longest task that held it.
// The floor, in the same app and run: the same keys typed into a bare text area laid over the app,
// which changes no note.
// The graph's own tasks are read from the page's User Timing measures named "graph:…" (builds
// without them print none): per edit, the longest of them and its name. With --gaps 1, every gap
// over 25 ms is listed too, with its start after the edit's first key, whether a key was handled
// in it ("key") and the graph tasks it holds, so the gaps the editor's keys cause can be told
// from the graph's.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/graph-panel/app-edit-hitch-bench.mjs [build folder] [--notes 20000] [--files 20000] [--rounds 2] [--gaps 0]

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { installKeyTimer } from '../editor/keyLatency.mjs';
import { dataHomeOpening, writeGeneratedVault } from '../lib/generatedVault.mjs';
import { parseOptions } from '../lib/options.mjs';
import { quantile } from '../lib/statistics.mjs';

const [folder, ...rest] = process.argv.slice(2);
const build = path.resolve(folder && !folder.startsWith('--') ? folder : 'build');
const options = parseOptions(folder?.startsWith('--') ? [folder, ...rest] : rest, { notes: 20000, files: 20000, rounds: 2, gaps: 0 });
process.env.VELLORAN_APP ??= path.join(build, 'velloran');
process.env.VELLORAN_HEADLESS ??= path.join(build, 'velloran-headless');
const { AppSession } = await import('../../e2e/lib/webdriver.mjs');
const { HeadlessClient } = await import('../../e2e/lib/headless.mjs');

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const BACKSPACE = '\uE003';
const FRAME_MS = 1000 / 60;
/** Long enough for the editor's quiet wait, the rebuild, the worker and the artifact's save. */
const SETTLE_MS = 2500;
const sleep = (delay) => new Promise((resolve) => setTimeout(resolve, delay));
const ms = (value) => `${value.toFixed(1)} ms`;

/** `count` small TypeScript files in folders of 200, each importing two others and declaring two functions. */
function writeSourceRoot(count) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-hitch-root-'));
  const file = (i) => `pkg${Math.floor(i / 200)}/mod${i}`;
  for (let i = 0; i < count; i += 1) {
    const own = file(i);
    const others = [(i * 7 + 3) % count, (i * 13 + 5) % count];
    const lines = others.map((o) => `import { run${o} } from '${path.posix.relative(path.posix.dirname(own), file(o)).replace(/^(?!\.)/, './')}';`);
    lines.push('', `export function run${i}(input: number): number {`, `  return helper${i}(input) + run${others[0]}(1);`, '}', '');
    lines.push(`function helper${i}(value: number): number {`, `  return value * ${i} + run${others[1]}(2);`, '}', '');
    fs.mkdirSync(path.join(root, path.dirname(own)), { recursive: true });
    fs.writeFileSync(path.join(root, `${own}.ts`), lines.join('\n'));
  }
  return root;
}

/** Gaps longer than this are listed one by one. */
const LISTED_GAP_MS = 25;

// The longest gap between 5 ms ticks of the page's main thread since the last reset, less the 5 ms;
// the gaps over LISTED_GAP_MS as [start, end], the keydowns' times, and the graph's measures from now on.
const WATCH_STALLS = `window.hitchStall = 0;
  window.hitchGaps = [];
  window.hitchKeys = [];
  performance.clearMeasures();
  if (!window.hitchWatch) {
    addEventListener('keydown', () => window.hitchKeys.push(performance.now()), true);
    let last = performance.now();
    window.hitchWatch = setInterval(() => {
      const now = performance.now();
      window.hitchStall = Math.max(window.hitchStall, now - last - 5);
      if (now - last - 5 > ${LISTED_GAP_MS}) window.hitchGaps.push([last, now]);
      last = now;
    }, 5);
  }`;

const READ_WATCH = `return {
  stall: window.hitchStall,
  gaps: window.hitchGaps,
  keys: window.hitchKeys,
  tasks: performance.getEntriesByType('measure').filter((e) => e.name.startsWith('graph:')).map((e) => [e.name.slice(6), e.startTime, e.duration]),
}`;

/** Each listed gap: its start after the first key, its length, "key" when a key was handled in it, and the graph tasks in it. */
function describeGaps({ gaps, keys, tasks }) {
  const origin = keys[0] ?? 0;
  return gaps.map(([start, end]) => {
    const key = keys.some((at) => at > start && at < end) ? ' key' : '';
    const inside = tasks.filter(([, at, length]) => at < end && at + length > start).map(([name, , length]) => `${name} ${length.toFixed(0)}`);
    return `+${(start - origin).toFixed(0)}: ${(end - start - 5).toFixed(0)}${key}${inside.length ? ` [${inside.join(', ')}]` : ''}`;
  });
}

/** The longest of the graph's measures, as [name, ms]; [null, 0] when none was recorded. */
function longestTask(tasks) {
  let longest = [null, 0];
  for (const [name, , length] of tasks) if (length > longest[1]) longest = [name, length];
  return longest;
}

async function element(session, css) {
  return (await session.command('POST', '/element', { using: 'css selector', value: css }))[ELEMENT];
}

/** Types `text` one key at a time into the element, each once the previous one was painted. */
async function typeKeys(session, id, text) {
  await session.execute(`(${installKeyTimer})()`);
  const keys = [...text];
  for (let i = 0; i < keys.length; i += 1) {
    await session.command('POST', `/element/${id}/value`, { text: keys[i] });
    await session.waitFor(`return window.__keyLatencies.length >= ${i + 1}`, 60_000, 5);
  }
  return session.execute('return [...window.__keyLatencies]');
}

/** One edit and its pause: the longest stall from the edit's first key to the pause's end, and the keys' latencies. */
async function timedEdit(session, id, edit) {
  await session.execute(WATCH_STALLS);
  const typed = await typeKeys(session, id, edit);
  await sleep(200);
  const catchingUp = await typeKeys(session, id, 'x' + BACKSPACE);
  await sleep(SETTLE_MS);
  const watched = await session.execute(READ_WATCH);
  const [task, taskMs] = longestTask(watched.tasks);
  return { stall: watched.stall, task, taskMs, tasks: watched.tasks, gaps: describeGaps(watched), keys: [...typed, ...catchingUp] };
}

const EDITS = [
  { label: 'tag typed', keys: '\n#hitchtag' },
  { label: 'link typed', keys: ' [[Entry 7' },
  { label: 'line erased', keys: BACKSPACE.repeat(20) },
];

async function measure(vault, dataHome, sourceRoot) {
  const client = new HeadlessClient();
  try {
    const meta = { sourceRoot, ignoreGitignore: false, indexFunctions: true, editorMode: 'edit', graphMode: 'global', graphEngine: 'canvas2d', graphOrigin: 'all', graphDepth: 1 };
    await client.invoke('save_vault_meta', { vault, meta });
  } finally {
    await client.close();
  }
  const session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome } });
  try {
    await session.command('POST', '/timeouts', { script: 600_000 });
    await session.waitFor('return document.querySelector(".graphOpenButton") !== null && /^Entry /.test(document.querySelector(".topbar h1")?.textContent ?? "")', 180_000, 50);
    const status = 'return document.querySelector(".repoIndexStatus")?.textContent ?? ""';
    await session.waitFor(`return /[1-9][\\d,]* files/.test((() => { ${status} })())`, 600_000, 200);
    // The function stage starts when the panel first opens; the edits then run with it closed.
    await session.execute('document.querySelector(".graphOpenButton").click()');
    await session.waitFor('return document.querySelector(".graphModal") !== null', 60_000);
    await session.waitFor(`return /files · [1-9][\\d,]* symbols/.test((() => { ${status} })())`, 600_000, 200);
    await sleep(3000);
    await session.execute('document.querySelector(".graphModal button[aria-label=\'Close graph\']").click()');
    await session.waitFor('return document.querySelector(".graphModal") === null', 30_000);
    const counts = await session.execute('return document.querySelector(".statusBar .statusItem")?.textContent ?? ""');
    await sleep(SETTLE_MS);

    // The floor first, while no edit's work is still running.
    await session.execute(`const area = document.createElement('textarea');
      area.id = 'hitchFloor';
      area.style.cssText = 'position:fixed;left:20px;top:20px;width:600px;height:300px;z-index:99999';
      document.body.append(area);`);
    const area = await element(session, '#hitchFloor');
    const floor = [];
    for (let round = 0; round < options.rounds; round += 1) {
      for (const edit of EDITS) floor.push({ label: edit.label, ...(await timedEdit(session, area, edit.keys)) });
    }
    await session.execute('document.querySelector("#hitchFloor").remove()');

    const editor = await element(session, '.cm-content');
    await session.command('POST', `/element/${editor}/click`, {});
    await session.command('POST', `/element/${editor}/value`, { text: '\uE009\uE010\uE000' });
    await sleep(1000);
    const edits = [];
    for (let round = 0; round < options.rounds; round += 1) {
      for (const edit of EDITS) edits.push({ label: edit.label, ...(await timedEdit(session, editor, edit.keys)) });
    }

    return { counts, edits, floor };
  } finally {
    await session.stop();
  }
}

const vault = writeGeneratedVault(options.notes, 'velloran-hitch-bench-');
const dataHome = dataHomeOpening(vault, 'velloran-hitch-bench-data-');
const sourceRoot = writeSourceRoot(options.files);
try {
  const { counts, edits, floor } = await measure(vault, dataHome, sourceRoot);
  const summary = (runs) => {
    const keys = runs.flatMap((run) => run.keys);
    const stalls = runs.map((run) => run.stall);
    return { worst: Math.max(...stalls), overFrame: stalls.filter((s) => s > FRAME_MS).length, p50: quantile(keys, 0.5), p95: quantile(keys, 0.95), stalls };
  };
  console.log(`real app: ${options.notes.toLocaleString('en-US')} notes, a source root of ${options.files.toLocaleString('en-US')} files with functions indexed; status "${counts}"; ${options.rounds} rounds of ${EDITS.length} edits, panel closed`);
  console.log('\n                                   longest stall   edits over a frame   key to paint p50 / p95');
  for (const [label, runs] of [['bare text area (floor)', floor], ['editor, graph-changing edits', edits]]) {
    const s = summary(runs);
    console.log(`  ${label.padEnd(32)} ${ms(s.worst).padStart(12)}   ${`${s.overFrame} of ${runs.length}`.padStart(18)}   ${ms(s.p50)} / ${ms(s.p95)}`);
    console.log(`    per edit, longest stall: ${runs.map((run) => `${run.label} ${run.stall.toFixed(0)}`).join(', ')}`);
    const task = (run) => (run.task === null ? 'none' : `${run.task} ${run.taskMs.toFixed(0)}`);
    console.log(`    per edit, longest graph task: ${runs.map((run) => `${run.label} ${task(run)}`).join(', ')}`);
    const byName = new Map();
    for (const [name, , length] of runs.flatMap((run) => run.tasks)) byName.set(name, [...(byName.get(name) ?? []), length]);
    const spread = [...byName].map(([name, lengths]) => `${name} ${lengths.length}× ${quantile(lengths, 0.5).toFixed(0)}/${Math.max(...lengths).toFixed(0)}`);
    console.log(`    graph tasks of 1 ms or more, count and median/longest ms: ${spread.join(', ') || 'none'}`);
    if (!options.gaps) continue;
    for (const run of runs) console.log(`    gaps over ${LISTED_GAP_MS} ms, ${run.label}: ${run.gaps.join('; ') || 'none'}`);
  }
} finally {
  for (const dir of [vault, dataHome, sourceRoot]) fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10 });
}
