// The workspace in the real app (desktop mode) under Xvfb: a vault on disk opened through the
// folder picker override, every note and folder operation checked against the files, the
// watcher's refresh, and the vault reopened after a restart.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';
import { fillAndEnter } from '../lib/vaultApp.mjs';
import { waitForWindowTitle } from '../lib/xwindows.mjs';

const artifacts = path.resolve(process.env.VELLORAN_TEST_OUTPUT || 'test-results');
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
let session;
let vault;
let dataHome;

const env = () => ({ XDG_DATA_HOME: dataHome, VELLORAN_PICK_FOLDER: vault, VELLORAN_AUTO_CONFIRM: 'yes' });

function write(relative, content) {
  fs.mkdirSync(path.dirname(path.join(vault, relative)), { recursive: true });
  fs.writeFileSync(path.join(vault, relative), content);
}

const read = (relative) => fs.readFileSync(path.join(vault, relative), 'utf8');
const exists = (relative) => fs.existsSync(path.join(vault, relative));

/** Waits until a check on disk holds. */
async function eventually(check, timeoutMs = 5000, what = 'a condition on disk') {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

// Rows are found by their file name (and folder line) the way a person reads them.
const ROW_SCRIPT = `
  const rowFor = (name, folder) => [...document.querySelectorAll('.noteItem, .treeFolderRow')].find((row) => {
    const text = row.querySelector('.treeRowName')?.textContent;
    const line = row.querySelector('.noteItemFolder')?.textContent ?? '';
    return text === name && (folder === undefined || line === folder);
  });`;

function rows() {
  return session.execute(`return [...document.querySelectorAll('.noteTree .noteItem, .noteTree .treeFolderRow')]
    .sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top)
    .map((row) => (row.classList.contains('treeFolderRow') ? row.textContent + '/' : row.querySelector('.treeRowName').textContent))`);
}

function waitForRow(name, present = true) {
  return session.waitFor(`${ROW_SCRIPT} return Boolean(rowFor(${JSON.stringify(name)})) === ${present};`);
}

async function click(css) {
  const element = await session.command('POST', '/element', { using: 'css selector', value: css });
  await session.command('POST', `/element/${element[ELEMENT]}/click`, {});
}

/** Types into an element the way a keyboard does. */
async function typeInto(css, text) {
  const element = await session.command('POST', '/element', { using: 'css selector', value: css });
  await session.command('POST', `/element/${element[ELEMENT]}/value`, { text });
}

/** Replaces a text field's value (as a paste would) and presses Enter in it. */
const fillIn = (css, text) => fillAndEnter(session, css, text);

/** Right-clicks a row and chooses a menu item. The listing refreshes after the file changes on
 *  disk, so the row is awaited first. */
async function menuAction(name, item) {
  await waitForRow(name);
  await session.execute(
    `${ROW_SCRIPT}
     const row = rowFor(arguments[0]);
     const box = row.getBoundingClientRect();
     row.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: box.left + 20, clientY: box.top + 8, button: 2 }));`,
    [name],
  );
  await session.waitFor('return document.querySelector(".treeContextMenu") !== null');
  await session.execute(
    `[...document.querySelectorAll('.treeContextMenu [role=menuitem]')].find((b) => b.textContent === arguments[0]).click();`,
    [item],
  );
}

/** Drags a note row onto a folder row, or onto the panel (the vault root) with folder "". */
async function dragNote(name, folder) {
  await waitForRow(name);
  if (folder !== '') await waitForRow(folder);
  return session.execute(
    `${ROW_SCRIPT}
     const data = new DataTransfer();
     const fire = (target, type) => target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
     const source = rowFor(arguments[0]);
     const target = arguments[1] === '' ? document.querySelector('.noteTree') : rowFor(arguments[1]);
     fire(source, 'dragstart');
     fire(target, 'dragenter');
     fire(target, 'dragover');
     fire(target, 'drop');
     fire(source, 'dragend');`,
    [name, folder],
  );
}

/** Opens a collapsed folder row. */
async function expand(name) {
  await waitForRow(name);
  return session.execute(`${ROW_SCRIPT} const row = rowFor(arguments[0]); if (row.getAttribute('aria-expanded') === 'false') row.click();`, [name]);
}

const activeTitle = () => session.execute('return document.querySelector(".topbar h1")?.textContent ?? null');

before(async () => {
  vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-workspace-vault-'));
  dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-workspace-data-'));
  write('Home.md', '# Home\n\nStart with [[Plan]].\n');
  write('Plan.md', '# Plan\n\nShip it.\n');
  write('projects/Alpha.md', '# Alpha\n\nSee [[Plan]] and [[Home]].\n');
  write('projects/research/Beta.md', '# Beta\n');
  fs.mkdirSync(path.join(vault, 'empty'));
  session = await AppSession.start({ env: env() });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 20000);
});

after(async () => {
  await session?.stop();
});

test('opening a vault lists its notes with every folder collapsed and retitles the window', async () => {
  assert.equal(await session.execute('return document.querySelector(".appShell").dataset.mode'), 'desktop');
  // A first run without a vault shows the setup wizard; opening a vault is its first step.
  await session.waitFor('return document.querySelector(".setupWizardModal") !== null');
  await click('.setupWizardModal .primaryButton');
  // The first-start notes also hold a Home.md: a row only the vault has says its listing is in.
  await waitForRow('Plan.md');
  assert.deepEqual(await rows(), ['empty/', 'projects/', 'Home.md', 'Plan.md']);
  // The first note of the listing is active, even inside a collapsed folder.
  assert.equal(await activeTitle(), 'Alpha');
  await click('.setupWizardModal button[aria-label="Close setup"]');
  const name = path.basename(vault);
  await waitForWindowTitle(`Velloran - ${name}`);
  assert.equal(await session.execute('return document.querySelector(".workspacePickerButton").textContent'), name);
});

test('a new note is created on disk; typing is saved to its file', async () => {
  await click('button[aria-label="New note"]');
  // A file can be seen between its creation and its first write, so the check waits for the text.
  await eventually(() => exists('New Note 5.md') && read('New Note 5.md') === '# New Note 5\n\n', 5000, 'New Note 5.md with its heading');
  await session.waitFor('return document.querySelector(".cm-content") !== null');
  await typeInto('.cm-content', 'Typed in the app.');
  await eventually(() => read('New Note 5.md').includes('Typed in the app.'), 5000, 'the typed text on disk');
});

test('renaming a note rewrites the links to it in the other notes on disk within a second', async () => {
  await menuAction('Plan.md', 'Rename');
  await session.waitFor('return document.querySelector(".renameInput") === document.activeElement');
  await fillIn('.renameInput', 'Roadmap');
  await waitForRow('Roadmap.md');
  assert.equal(exists('Plan.md'), false);
  assert.equal(read('Roadmap.md'), '# Plan\n\nShip it.\n');
  await eventually(() => read('Home.md').includes('[[Roadmap]]') && read('projects/Alpha.md').includes('[[Roadmap]]'), 1000, 'rewritten links');
  assert.equal(read('projects/Alpha.md'), '# Alpha\n\nSee [[Roadmap]] and [[Home]].\n');
});

test('moving, duplicating and deleting notes change the files', async () => {
  await dragNote('Roadmap.md', 'projects');
  await eventually(() => exists('projects/Roadmap.md') && !exists('Roadmap.md'), 5000, 'the moved note');
  await expand('projects');
  await session.waitFor(`${ROW_SCRIPT} return Boolean(rowFor('Roadmap.md', 'projects'));`);

  await menuAction('Home.md', 'Duplicate');
  await eventually(() => exists('Home copy.md') && read('Home copy.md') === read('Home.md'), 5000, 'the duplicate with the text of Home.md');

  await menuAction('Home copy.md', 'Delete');
  await eventually(() => !exists('Home copy.md'), 5000, 'the deleted note gone');
  await waitForRow('Home copy.md', false);
});

test('folders: create, rename, duplicate and delete on disk', async () => {
  await click('button[aria-label="New folder"]');
  await session.waitFor('return document.querySelector(".newFolderModal input") !== null');
  await fillIn('.newFolderModal input', 'archive/2024');
  await eventually(() => fs.statSync(path.join(vault, 'archive/2024'), { throwIfNoEntry: false })?.isDirectory(), 5000, 'the new folder');
  // The new folder is revealed: its parent is expanded.
  await waitForRow('2024');

  await menuAction('projects', 'Rename');
  await session.waitFor('return document.querySelector(".promptModal input") !== null');
  await fillIn('.promptModal input', 'work');
  await eventually(() => exists('work/Alpha.md') && exists('work/research/Beta.md') && !exists('projects'), 5000, 'the renamed folder');
  await waitForRow('work');

  await menuAction('work', 'Duplicate');
  await eventually(() => exists('work copy/Alpha.md') && exists('work copy/research/Beta.md'), 5000, 'the folder copy');
  await waitForRow('work copy');

  await menuAction('work copy', 'Delete');
  await eventually(() => !exists('work copy'), 5000, 'the deleted folder gone');
  await waitForRow('work copy', false);
});

test('an outside edit to a note that is not active appears in the app', async () => {
  await waitForRow('Home.md');
  await session.execute(`${ROW_SCRIPT} rowFor('Home.md').click();`);
  await session.waitFor('return document.querySelector(".topbar h1")?.textContent === "Home"');
  write('work/Alpha.md', '# Alpha\n\nChanged in another editor.\n');
  write('Outside.md', '# Outside\n');
  await waitForRow('Outside.md');
  await expand('work');
  await waitForRow('Alpha.md');
  await session.execute(`${ROW_SCRIPT} rowFor('Alpha.md').click();`);
  await session.waitFor('return document.querySelector(".cm-content")?.textContent.includes("Changed in another editor.")');
});

test('attaching a source root maps it, shows its progress and saves it in the vault settings', async () => {
  await click('.workspacePickerButton:nth-child(2)');
  await session.waitFor('return /files/.test(document.querySelector(".repoIndexStatus")?.textContent ?? "")');
  assert.equal(await session.execute('return document.querySelectorAll(".workspacePickerButton")[1].textContent'), path.basename(vault));
  const settings = JSON.parse(read('.velloran/workspace.json'));
  assert.equal(settings.sourceRoot, vault);
  assert.equal(await session.execute('return document.querySelector(".repoIndexStatus").getAttribute("aria-label")'), 'Re-index repo');
});

test('a screenshot of the window is kept', async () => {
  const png = Buffer.from(await session.screenshot(), 'base64');
  fs.mkdirSync(artifacts, { recursive: true });
  fs.writeFileSync(path.join(artifacts, 'app-workspace.png'), png);
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
});

test('the app started again reopens the vault', async () => {
  await session.stop();
  session = await AppSession.start({ env: env() });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 20000);
  await waitForRow('Outside.md');
  assert.deepEqual(await rows(), ['archive/', 'empty/', 'work/', 'Home.md', 'New Note 5.md', 'Outside.md']);
  assert.equal(await session.execute('return document.querySelector(".setupWizardModal")'), null);
  await waitForWindowTitle(`Velloran - ${path.basename(vault)}`);
});
