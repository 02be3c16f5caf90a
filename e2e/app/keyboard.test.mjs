// Keyboard and links in the real app (desktop mode) under Xvfb: Ctrl+N makes a note that takes
// the typed text at once, and a link to no note creates that note's file through the core.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const CONTROL = '\uE009';
let session;
let vault;
let dataHome;

const read = (relative) => fs.readFileSync(path.join(vault, relative), 'utf8');
const exists = (relative) => fs.existsSync(path.join(vault, relative));

async function eventually(check, what, timeoutMs = 5000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function click(css) {
  const element = await session.command('POST', '/element', { using: 'css selector', value: css });
  await session.command('POST', `/element/${element[ELEMENT]}/click`, {});
}

/** Presses keys as the keyboard does, into whatever has the focus: each text character in turn,
 *  or a chord such as Ctrl+N when `withControl` is set. */
async function pressKeys(text, { withControl = false } = {}) {
  const keys = [...text].flatMap((value) => [
    { type: 'keyDown', value },
    { type: 'keyUp', value },
  ]);
  const actions = withControl ? [{ type: 'keyDown', value: CONTROL }, ...keys, { type: 'keyUp', value: CONTROL }] : keys;
  await session.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
}

before(async () => {
  vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-keyboard-vault-'));
  dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-keyboard-data-'));
  fs.writeFileSync(path.join(vault, 'Home.md'), '# Home\n\nStart with [[Launch plan]].\n');
  session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome, VELLORAN_PICK_FOLDER: vault } });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 20000);
  await session.waitFor('return document.querySelector(".setupWizardModal") !== null');
  await click('.setupWizardModal .primaryButton');
  await session.waitFor('return document.querySelector(".topbar h1")?.textContent === "Home"');
  await click('.setupWizardModal button[aria-label="Close setup"]');
  await session.waitFor('return document.querySelector(".setupWizardModal") === null');
});

after(async () => {
  await session?.stop();
});

test('Ctrl+N then typing puts the text in the new note\'s file', async () => {
  await pressKeys('n', { withControl: true });
  await eventually(() => exists('New Note 2.md'), 'New Note 2.md');
  await session.waitFor('return document.activeElement?.classList.contains("cm-content") === true');
  await pressKeys('Typed right away');
  await eventually(() => read('New Note 2.md') === '# New Note 2\n\nTyped right away', 'the typed text in New Note 2.md');
});

test('clicking a link to no note creates its file and opens it', async () => {
  await session.execute('[...document.querySelectorAll(".noteItem")].find((row) => row.title === "Home.md").click()');
  await session.waitFor('return document.querySelector(".topbar h1")?.textContent === "Home"');
  await pressKeys('e', { withControl: true });
  await session.waitFor('return document.querySelector("article.preview a") !== null');
  await session.execute('[...document.querySelectorAll("article.preview a")].find((a) => a.textContent === "Launch plan").click()');
  await eventually(() => exists('Launch plan.md'), 'Launch plan.md');
  await session.waitFor('return document.querySelector(".topbar h1")?.textContent === "Launch plan"');
  assert.equal(read('Launch plan.md'), '# Launch plan\n\n');
  assert.equal(read('Home.md'), '# Home\n\nStart with [[Launch plan]].\n');
});
