// The graph panel in the real app under Xvfb: a vault with this repository's own core/ folder
// attached as its source root. The panel's graph holds files and symbols, and the graph
// artifact on disk follows a note edit.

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
  const status = () => session.execute('return document.querySelector(".repoIndexStatus")?.textContent ?? ""');
  await eventually(async () => /[1-9][\d,]* files/.test(await status()), 'the source root mapped');
  await click('.graphOpenButton');
  await session.waitFor('return document.querySelector(".graphModal") !== null');
  await eventually(async () => /files · [1-9][\d,]* symbols/.test(await status()), 'the functions indexed', 120_000);
  const types = await eventually(() => {
    const nodes = chunkRecords('nodes');
    const kinds = new Set(nodes.map((n) => n.type));
    return kinds.has('symbol') && kinds.has('file') ? kinds : null;
  }, 'an artifact with file and symbol nodes');
  assert.ok(types.has('note'));
  const manifest = readJson(hidden('graph.json'));
  assert.equal(manifest.sourceRoot, sourceRoot);
  assert.ok(manifest.graph.chunks.some((c) => c.path.startsWith('graph/nodes-symbols-')));
  // The status bar names the artifact once the page has the save's answer, just after the files are on disk.
  const artifactTitle = await eventually(
    () => session.execute('return [...document.querySelectorAll(".statusItem")].find((e) => e.textContent === ".velloran/graph.json")?.title ?? null'),
    'the artifact in the status bar',
  );
  assert.ok(artifactTitle.endsWith(path.join('.velloran', 'graph.json')), `status tooltip ${artifactTitle}`);
  // The artifact is written a quiet period after the graph settles; then both count the same nodes.
  await eventually(async () => {
    const stats = await session.execute('return [...document.querySelectorAll(".graphStats span")].map((item) => item.textContent)');
    const index = Number(/^index ([\d,]+)$/.exec(stats[1])[1].replace(/,/g, ''));
    return index > 0 && index === readJson(hidden('graph.json')).stats.nodes;
  }, 'the panel and the artifact to count the same nodes').catch(async (error) => {
    const stats = await session.execute('return document.querySelector(".graphStats").textContent');
    throw new Error(`${error.message}: panel "${stats}", artifact ${JSON.stringify(readJson(hidden('graph.json')).stats)}`);
  });
});

test('the artifact follows a note edit', async () => {
  await session.execute('document.querySelector(\'button[aria-label="Close graph"]\')?.click()');
  const before = readJson(hidden('graph.json')).generatedAt;
  await session.waitFor('return document.querySelector(".cm-content") !== null');
  const content = await session.command('POST', '/element', { using: 'css selector', value: '.cm-content' });
  await session.command('POST', `/element/${content[ELEMENT]}/value`, { text: ' #freshtag' });
  await eventually(() => chunkRecords('nodes').some((n) => n.id === 'tag:freshtag'), 'the new tag in the artifact', 20_000);
  // Chunks are written before their manifest; the manifest of that save follows them.
  await eventually(() => readJson(hidden('graph.json')).generatedAt !== before, 'a new manifest', 20_000);
  await eventually(() => chunkRecords('edges').some((l) => l.target === 'tag:freshtag' && l.relation === 'tagged_with'), 'the new tag edge');
});
