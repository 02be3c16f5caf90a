// The graph panel in the real app under Xvfb: a vault with this repository's own core/ folder
// attached as its source root. The panel's graph holds files and symbols, the graph artifact
// on disk follows a note edit, and a dragged node's saved position outlives a restart.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { AppSession } from '../lib/webdriver.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
let session;
let vault;
let sourceRoot;
let dataHome;

const env = () => ({ XDG_DATA_HOME: dataHome, VELLORAN_PICK_FOLDER: vault, VELLORAN_AUTO_CONFIRM: 'yes' });
const hidden = (relative) => path.join(vault, '.velloran', relative);
const readJson = (file) => JSON.parse(fs.readFileSync(file, 'utf8'));

/** Polls `probe` until it answers something truthy; that answer. */
async function eventually(probe, what, timeoutMs = 60_000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    try {
      const answer = await probe();
      if (answer) return answer;
    } catch {
      // not there yet (a file being replaced, a page still loading)
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function startApp() {
  session = await AppSession.start({ env: env() });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 30_000);
}

async function click(css) {
  const element = await session.command('POST', '/element', { using: 'css selector', value: css });
  await session.command('POST', `/element/${element[ELEMENT]}/click`, {});
}

/** Every chunk's records of one kind, read from the manifest's list. */
function chunkRecords(kind) {
  const manifest = readJson(hidden('graph.json'));
  return manifest.graph.chunks.filter((c) => c.kind === kind).flatMap((c) => readJson(hidden(c.path))[kind === 'nodes' ? 'nodes' : 'links']);
}

/** Hovers over the 2D canvas in small steps until its tooltip names `label`; the client point, or null. */
const FIND_NODE = `
  const wanted = arguments[0];
  const canvas = document.querySelector('.canvasGraphNetwork canvas');
  const tip = document.querySelector('.canvasGraphTooltip');
  const box = canvas.getBoundingClientRect();
  let found = null;
  for (let y = box.top + 3; y < box.bottom && !found; y += 5) {
    for (let x = box.left + 3; x < box.right && !found; x += 5) {
      window.dispatchEvent(new PointerEvent('pointermove', { clientX: x, clientY: y }));
      if (tip.style.opacity === '1' && tip.firstChild && tip.firstChild.textContent === wanted) found = { x, y };
    }
  }
  window.dispatchEvent(new PointerEvent('pointermove', { clientX: box.left + 1, clientY: box.top + 1 }));
  return found;`;

before(async () => {
  vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-graph-vault-'));
  dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-graph-data-'));
  sourceRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-graph-root-'));
  fs.cpSync(path.join(repoRoot, 'core'), path.join(sourceRoot, 'core'), { recursive: true });
  fs.writeFileSync(path.join(vault, 'Home.md'), '# Home\n\nSee [[Plan]].\n');
  fs.writeFileSync(path.join(vault, 'Plan.md'), '# Plan\n\nShip it.\n');
  // The vault is the last one opened, with the source root attached and the whole graph shown.
  await startApp();
  const meta = {
    sourceRoot,
    ignoreGitignore: false,
    indexFunctions: true,
    editorMode: 'edit',
    graphMode: 'global',
    graphEngine: 'canvas2d',
    graphOrigin: 'all',
    graphDepth: 1,
    graphNodeType: 'all',
    graphEdgeType: 'all',
    graphProvenance: 'all',
  };
  assert.equal((await session.invoke('save_vault_meta', { vault, meta })).ok, true);
  assert.equal((await session.invoke('save_app_state', { state: { vaultPath: vault, theme: null } })).ok, true);
  await session.stop();
  await startApp();
});

after(async () => {
  await session?.stop();
  for (const dir of [vault, dataHome, sourceRoot]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

test('after the panel opens the graph holds the source root files and symbols, on screen and on disk', async () => {
  await session.waitFor('return /files mapped/.test(document.querySelector(".repoIndexStatus")?.textContent ?? "")', 60_000);
  await click('.graphOpenButton');
  await session.waitFor('return document.querySelector(".graphModal") !== null');
  await session.waitFor('return /\\d+ files · [1-9][\\d,]* symbols/.test(document.querySelector(".repoIndexStatus")?.textContent ?? "")', 120_000);
  const types = await eventually(() => {
    const nodes = chunkRecords('nodes');
    const kinds = new Set(nodes.map((n) => n.type));
    return kinds.has('symbol') && kinds.has('file') ? kinds : null;
  }, 'an artifact with file and symbol nodes');
  assert.ok(types.has('note'));
  const manifest = readJson(hidden('graph.json'));
  assert.equal(manifest.sourceRoot, sourceRoot);
  assert.ok(manifest.graph.chunks.some((c) => c.path.startsWith('graph/nodes-symbols-')));
  const status = await session.execute('return [...document.querySelectorAll(".statusItem")].find((e) => e.textContent === ".velloran/graph.json")?.title ?? null');
  assert.ok(status && status.endsWith(path.join('.velloran', 'graph.json')), `status tooltip ${status}`);
  // The artifact is written a quiet period after the graph settles; then both count the same nodes.
  await eventually(async () => {
    const stats = await session.execute('return document.querySelector(".graphStats").textContent');
    const index = Number(/index ([\d,]+)/.exec(stats)[1].replace(/,/g, ''));
    return index > 0 && index === readJson(hidden('graph.json')).stats.nodes;
  }, 'the panel and the artifact to count the same nodes');
});

test('the artifact follows a note edit', async () => {
  await session.execute('document.querySelector(\'button[aria-label="Close graph"]\')?.click()');
  const before = readJson(hidden('graph.json')).generatedAt;
  await session.waitFor('return document.querySelector(".cm-content") !== null');
  const content = await session.command('POST', '/element', { using: 'css selector', value: '.cm-content' });
  await session.command('POST', `/element/${content[ELEMENT]}/value`, { text: ' #freshtag' });
  await eventually(() => chunkRecords('nodes').some((n) => n.id === 'tag:freshtag'), 'the new tag in the artifact', 20_000);
  assert.notEqual(readJson(hidden('graph.json')).generatedAt, before);
  assert.ok(chunkRecords('edges').some((l) => l.target === 'tag:freshtag' && l.relation === 'tagged_with'));
});

test("a dragged node's saved position outlives a restart of the app", async () => {
  await click('.graphOpenButton');
  await session.execute('document.querySelector(\'button[aria-label="Notes only"]\').click()');
  const layoutOf = (id) => readJson(hidden('layout.json')).nodes[id];
  // Once the canvas draws the same picture twice the simulation sleeps and has committed.
  await eventually(
    () =>
      session.executeAsync(
        `const done = arguments[0];
         const canvas = document.querySelector('.canvasGraphNetwork canvas');
         const first = canvas.toDataURL();
         setTimeout(() => done(canvas.toDataURL() === first), 300);`,
      ),
    'the simulation to sleep',
  );
  const first = await eventually(() => layoutOf('note:Plan.md'), 'the first layout commit');
  const point = await eventually(() => session.execute(FIND_NODE, ['Plan']), 'the Plan node on the canvas');
  await session.execute(
    `const [x, y] = arguments;
     const canvas = document.querySelector('.canvasGraphNetwork canvas');
     canvas.dispatchEvent(new PointerEvent('pointerdown', { clientX: x, clientY: y, button: 0, bubbles: true }));
     for (let step = 1; step <= 10; step += 1) window.dispatchEvent(new PointerEvent('pointermove', { clientX: x + step * 25, clientY: y, bubbles: true }));
     window.dispatchEvent(new PointerEvent('pointerup', { clientX: x + 250, clientY: y, bubbles: true }));`,
    [point.x, point.y],
  );
  const dragged = await eventually(() => {
    const now = layoutOf('note:Plan.md');
    return now && now.x > first.x + 40 ? now : null;
  }, 'a layout commit after the drag');

  await session.stop();
  session = null;
  await startApp();
  const saved = await session.invoke('load_graph_layout', { vault });
  assert.equal(saved.ok, true);
  assert.deepEqual(JSON.parse(saved.result).nodes['note:Plan.md'], dragged);
});
