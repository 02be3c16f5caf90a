// The workspace in browser mode, in Chromium: notes live in web storage and every note and
// folder operation works on the in-memory lists.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { servedUiInChromium } from '../lib/browser.mjs';

const artifacts = path.resolve(process.env.VELLORAN_TEST_OUTPUT || 'test-results');
const ui = servedUiInChromium();

/** A fresh profile on the workspace; dialogs are answered with `answer` and recorded. */
async function openWorkspace({ firstRun = false, answer = true, width = 1440 } = {}) {
  const context = await ui.browser.newContext({ viewport: { width, height: 860 } });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: ui.url });
  const page = await context.newPage();
  const dialogs = [];
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    void (answer ? dialog.accept() : dialog.dismiss());
  });
  if (!firstRun) await context.addInitScript(() => localStorage.setItem('velloran.setupCompleted', '1'));
  await page.goto(ui.url);
  await page.waitForSelector('.noteItem');
  return { page, dialogs, errors, close: () => context.close() };
}

/** The note rows shown, top to bottom, as file names (with the folder line when there is one). */
function noteRows(page) {
  return page.$$eval('.noteTree .noteItem', (rows) =>
    rows
      .sort((a, b) => a.offsetTop - b.offsetTop)
      .map((row) => [...row.querySelectorAll('.treeRowName, .noteItemFolder')].map((e) => e.textContent).join(' in ')),
  );
}

const noteRow = (page, name) => page.locator('.noteItem', { has: page.locator('.treeRowName', { hasText: new RegExp(`^${name}$`) }) });
const folderRow = (page, name) => page.locator('.treeFolderRow', { has: page.locator('.treeRowName', { hasText: new RegExp(`^${name}$`) }) });

function storedNotes(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('velloran.notes')));
}

async function contextAction(page, row, item) {
  await row.click({ button: 'right' });
  await page.click(`.treeContextMenu [role=menuitem]:has-text("${item}")`);
}

test('a first start shows the four demo notes with Home active and the setup wizard; closing it sticks', async () => {
  const { page, errors, close } = await openWorkspace({ firstRun: true });
  assert.deepEqual(await noteRows(page), ['Backlinks.md', 'GitHub Sync.md', 'Home.md', 'Product Plan.md']);
  assert.equal(await page.textContent('.noteItem.active .treeRowName'), 'Home.md');
  assert.equal(await page.textContent('.topbar h1'), 'Home');
  assert.equal(await page.textContent('.noteTreeCounter'), '4 notes');
  assert.equal(await page.isVisible('.setupWizardModal'), true);
  await page.click('.setupWizardModal button:has-text("Dismiss")');
  assert.equal(await page.evaluate(() => localStorage.getItem('velloran.setupCompleted')), '1');

  await page.click('button[aria-label="New note"]');
  await page.reload();
  await page.waitForSelector('.noteItem');
  assert.equal(await page.isVisible('.setupWizardModal'), false);
  assert.deepEqual(await noteRows(page), ['Backlinks.md', 'GitHub Sync.md', 'Home.md', 'New Note 5.md', 'Product Plan.md']);
  assert.equal(await page.textContent('.noteItem.active .treeRowName'), 'New Note 5.md');
  assert.deepEqual(errors, []);
  await close();
});

test('new note, new folder, rename with links rewritten, duplicate and delete', async () => {
  const { page, dialogs, close } = await openWorkspace();
  await page.click('button[aria-label="New note"]');
  assert.equal(await page.textContent('.topbar h1'), 'New Note 5');

  await page.click('button[aria-label="New folder"]');
  const field = page.locator('.newFolderModal input[placeholder="Folder name"]');
  assert.equal(await field.inputValue(), 'New Folder 1');
  await field.fill('/Projects/');
  await field.press('Enter');
  await folderRow(page, 'Projects').waitFor();
  assert.equal(await page.isVisible('.newFolderModal'), false);

  await contextAction(page, noteRow(page, 'Product Plan.md'), 'Rename');
  const rename = page.locator('.renameInput');
  assert.equal(await rename.inputValue(), 'Product Plan');
  await rename.fill('Roadmap');
  await rename.press('Enter');
  await noteRow(page, 'Roadmap.md').waitFor();
  const notes = await storedNotes(page);
  assert.match(notes.find((n) => n.id === 'home').content, /- Open \[\[Roadmap\]\]/);
  assert.match(notes.find((n) => n.id === 'github-sync').content, /Related: \[\[Roadmap\]\]/);

  await contextAction(page, noteRow(page, 'Home.md'), 'Duplicate');
  await contextAction(page, noteRow(page, 'Home.md'), 'Duplicate');
  assert.equal(await page.textContent('.noteItem.active .treeRowName'), 'Home copy 2.md');

  await contextAction(page, noteRow(page, 'Home copy.md'), 'Delete');
  await noteRow(page, 'Home copy.md').waitFor({ state: 'detached' });
  assert.deepEqual(dialogs, ['Delete "Home copy"? This can\'t be undone.']);
  assert.deepEqual(await noteRows(page), ['Backlinks.md', 'GitHub Sync.md', 'Home copy 2.md', 'Home.md', 'New Note 5.md', 'Roadmap.md']);
  await close();
});

test('a refused delete keeps the note', async () => {
  const { page, dialogs, close } = await openWorkspace({ answer: false });
  await page.click('button[aria-label="Delete note"]');
  assert.deepEqual(dialogs, ['Delete "Home"? This can\'t be undone.']);
  assert.equal((await noteRows(page)).length, 4);
  await close();
});

test('folders: rename through the prompt, duplicate, copy path and delete', async () => {
  const { page, dialogs, close } = await openWorkspace();
  await page.click('button[aria-label="New folder"]');
  await page.fill('.newFolderModal input', 'Work');
  await page.click('.newFolderModal button:has-text("Create")');
  await noteRow(page, 'Home.md').dragTo(folderRow(page, 'Work'));
  await noteRow(page, 'Home.md').waitFor();
  assert.deepEqual(await noteRows(page), ['Home.md in Work', 'Backlinks.md', 'GitHub Sync.md', 'Product Plan.md']);

  await contextAction(page, folderRow(page, 'Work'), 'Rename');
  const prompt = page.locator('.promptModal input');
  assert.equal(await prompt.inputValue(), 'Work');
  await prompt.fill('Archive');
  await prompt.press('Enter');
  await folderRow(page, 'Archive').waitFor();
  assert.equal(await page.textContent('.noteItem.active'), 'Home.mdArchive');

  await contextAction(page, folderRow(page, 'Archive'), 'Duplicate');
  await folderRow(page, 'Archive copy').waitFor();
  const copied = page.locator('.noteItem', { has: page.locator('.noteItemFolder', { hasText: 'Archive copy' }) });
  await contextAction(page, copied, 'Copy Path');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'Archive copy/Home.md');

  await contextAction(page, folderRow(page, 'Archive copy'), 'Delete');
  await folderRow(page, 'Archive copy').waitFor({ state: 'detached' });
  assert.deepEqual(dialogs, ['Delete folder "Archive copy" and everything inside it? This can\'t be undone.']);
  assert.deepEqual(await noteRows(page), ['Home.md in Archive', 'Backlinks.md', 'GitHub Sync.md', 'Product Plan.md']);
  await close();
});

test('drag and drop moves notes between folders and the root, and refuses to cover a note', async () => {
  const { page, dialogs, close } = await openWorkspace();
  await page.click('button[aria-label="New folder"]');
  await page.fill('.newFolderModal input', 'Inbox');
  await page.press('.newFolderModal input', 'Enter');
  const inInbox = page.locator('.noteItem', { has: page.locator('.noteItemFolder', { hasText: 'Inbox' }) });
  await noteRow(page, 'Backlinks.md').dragTo(folderRow(page, 'Inbox'));
  await inInbox.waitFor();

  // Back to the root: dropped on the panel's empty area below the rows.
  await inInbox.dragTo(page.locator('.noteTree'), { targetPosition: { x: 60, y: 300 } });
  await inInbox.waitFor({ state: 'detached' });
  assert.deepEqual(await noteRows(page), ['Backlinks.md', 'GitHub Sync.md', 'Home.md', 'Product Plan.md']);

  await noteRow(page, 'Backlinks.md').dragTo(folderRow(page, 'Inbox'));
  await inInbox.waitFor();
  await contextAction(page, noteRow(page, 'GitHub Sync.md'), 'Rename');
  await page.fill('.renameInput', 'Backlinks');
  await page.press('.renameInput', 'Enter');
  await inInbox.dragTo(page.locator('.noteTree'), { targetPosition: { x: 60, y: 300 } });
  assert.deepEqual(dialogs, ['A note with that filename already exists in the target folder.']);
  assert.deepEqual(await noteRows(page), ['Backlinks.md in Inbox', 'Backlinks.md', 'Home.md', 'Product Plan.md']);
  await close();
});

test('the context menu lists its five items and closes on a key press or a click elsewhere', async () => {
  const { page, close } = await openWorkspace();
  await noteRow(page, 'Home.md').click({ button: 'right' });
  assert.deepEqual(await page.$$eval('.treeContextMenu [role=menuitem]', (items) => items.map((i) => i.textContent)), [
    'Rename',
    'Delete',
    'Duplicate',
    'View in Finder',
    'Copy Path',
  ]);
  await page.keyboard.press('Escape');
  assert.equal(await page.isVisible('.treeContextMenu'), false);
  await noteRow(page, 'Home.md').click({ button: 'right' });
  await page.click('.topbar h1');
  assert.equal(await page.isVisible('.treeContextMenu'), false);
  await close();
});

test('sorting by title and by time, with the button titles of each order', async () => {
  const { page, close } = await openWorkspace();
  const titleButton = page.locator('.noteTreeToolbar button').nth(2);
  const timeButton = page.locator('.noteTreeToolbar button').nth(3);
  assert.equal(await titleButton.getAttribute('title'), 'Sort title Z-A');
  await titleButton.click();
  assert.deepEqual(await noteRows(page), ['Product Plan.md', 'Home.md', 'GitHub Sync.md', 'Backlinks.md']);
  assert.equal(await titleButton.getAttribute('title'), 'Sort title A-Z');

  await page.click('button[aria-label="New note"]');
  await timeButton.click();
  assert.equal(await timeButton.getAttribute('title'), 'Sort oldest first');
  assert.equal(await timeButton.getAttribute('aria-pressed'), 'true');
  // The demo notes share one time: they follow the newest note by file name.
  assert.deepEqual(await noteRows(page), ['New Note 5.md', 'Backlinks.md', 'GitHub Sync.md', 'Home.md', 'Product Plan.md']);
  await timeButton.click();
  assert.deepEqual(await noteRows(page), ['Backlinks.md', 'GitHub Sync.md', 'Home.md', 'Product Plan.md', 'New Note 5.md']);
  await close();
});

test('Ctrl+K toggles the palette; dialogs stack in their fixed order', async () => {
  const { page, close } = await openWorkspace();
  await page.keyboard.press('Control+k');
  assert.equal(await page.isVisible('.paletteModal'), true);
  await page.keyboard.press('Control+k');
  assert.equal(await page.isVisible('.paletteModal'), false);

  await page.click('button[aria-label="Settings"]');
  await page.keyboard.press('Control+k');
  // The dialogs lie above the window without moving it.
  const statusBar = await page.locator('.statusBar').boundingBox();
  assert.equal(statusBar.y + statusBar.height, 860);
  assert.deepEqual(await page.$$eval('.dialogSlot', (slots) => slots.map((s) => s.dataset.dialog)), ['settings', 'palette']);
  // A mouse-down on the top backdrop closes only the top dialog.
  await page.mouse.click(8, 8);
  assert.deepEqual(await page.$$eval('.dialogSlot', (slots) => slots.map((s) => s.dataset.dialog)), ['settings']);
  await close();
});

test('the layout at its three widths (screenshots kept as artifacts)', async () => {
  fs.mkdirSync(artifacts, { recursive: true });
  for (const width of [1440, 1080, 760]) {
    const { page, errors, close } = await openWorkspace({ width });
    const inspector = await page.locator('.inspector').boundingBox();
    const editor = await page.locator('.mainGrid').boundingBox();
    if (width > 1080) assert.ok(inspector.x > editor.x + editor.width - 1, 'the inspector is a column beside the editor');
    else assert.ok(inspector.y >= editor.y + editor.height - 1, 'the inspector lies below the editor');
    if (width <= 760) assert.ok(editor.height >= 0.62 * 860 - 1, 'the editor keeps most of the height');
    await page.screenshot({ path: path.join(artifacts, `browser-workspace-${width}.png`), fullPage: true });
    assert.deepEqual(errors, []);
    await close();
  }
});
