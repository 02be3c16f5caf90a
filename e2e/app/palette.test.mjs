// The command palette in the real app: each entry that acts on the vault does so.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { click, eventually, fillAndEnter, makeFolder, openNote, startOnVault, typeInto } from '../lib/vaultApp.mjs';

let session;
let vault;

before(async () => {
  vault = makeFolder('velloran-palette-', { 'Welcome.md': '# Welcome\n\nHello.\n', 'Plan.md': '# Plan\n\nShip it.\n' });
  session = await startOnVault(vault);
});

after(async () => {
  await session?.stop();
});

const onDisk = () => fs.readdirSync(vault).filter((name) => name.endsWith('.md')).sort();

/** Opens the palette with Ctrl+K and types `query` into its field. */
async function openPalette(query) {
  await session.execute('window.dispatchEvent(new KeyboardEvent("keydown", { key: "k", ctrlKey: true, bubbles: true }))');
  await session.waitFor('return document.activeElement?.matches(".paletteModal input") === true');
  await typeInto(session, '.paletteModal input', query);
}

/** Runs the entry `id` by typing `query` and clicking it. */
async function runEntry(query, id) {
  await openPalette(query);
  const item = `.paletteItem[data-command="${id}"]`;
  await session.waitFor(`return document.querySelector(${JSON.stringify(item)}) !== null`);
  await click(session, item);
  await session.waitFor('return document.querySelector(".paletteModal") === null');
}

test('"New note" writes a new note into the vault', async () => {
  await runEntry('new note', 'new-note');
  await eventually(() => onDisk().includes('New Note 3.md'), 10000, 'New Note 3.md');
  assert.deepEqual(onDisk(), ['New Note 3.md', 'Plan.md', 'Welcome.md']);
});

test('"Rename active note" opens the title for editing and renames the file', async () => {
  await openNote(session, 'Plan.md', 'Plan');
  await runEntry('rename', 'rename-note');
  await session.waitFor('return document.activeElement?.matches(".renameInput") === true');
  await fillAndEnter(session, '.renameInput', 'Roadmap');
  await eventually(() => onDisk().includes('Roadmap.md') && !onDisk().includes('Plan.md'), 10000, 'Plan.md renamed to Roadmap.md');
  assert.equal(fs.readFileSync(path.join(vault, 'Roadmap.md'), 'utf8').includes('Ship it.'), true);
});

test('"GitHub sync" opens the sync panel on the vault', async () => {
  await runEntry('sync', 'preview-sync');
  await session.waitFor('return document.querySelector(".syncModal")?.textContent.includes("This vault is not a git repository.") === true', 15000);
  await session.execute('window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }))');
  await session.waitFor('return document.querySelector(".syncModal") === null');
});

test('an origin entry sets the graph origin, and "Open graph" with Enter opens the panel on it', async () => {
  await runEntry('repo only', 'graph-origin-repo');
  await openPalette('open graph');
  await session.waitFor('return document.querySelector(".paletteItem.active")?.dataset.command === "open-graph"');
  await typeInto(session, '.paletteModal input', '\uE007');
  await session.waitFor('return document.querySelector(".graphModal") !== null', 15000);
  const selected = (group) =>
    session.execute(`return document.querySelector('.graphToolGroup[aria-label="${group}"] [aria-selected="true"]')?.title ?? null`);
  assert.equal(await selected('Graph origin'), 'Repo only');
  // The palette's origin entry leaves the mode as it was.
  assert.equal(await selected('Graph mode'), 'Local graph');
  const prefs = await session.execute('return JSON.parse(localStorage.getItem("velloran.uiPrefs")).graphOrigin');
  assert.equal(prefs, 'repo');
});
