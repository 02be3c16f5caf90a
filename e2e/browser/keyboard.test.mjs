// Keyboard and linking in browser mode, in Chromium: the quick switcher, the window shortcuts,
// back and forward, `[[` completion and links that create the note they name.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openUiWithNotes, servedUiInChromium } from '../lib/browser.mjs';

const ui = servedUiInChromium();

const note = (path, content) => {
  const title = path.replace(/^.*\//, '').replace(/\.md$/, '');
  return { id: path, title, path, content: content ?? `# ${title}\n`, updatedAt: '2024-05-01T10:00:00.000Z' };
};

const NOTES = [
  note('Guide.md', '# Guide\n\nRead [[Plan]] and [[Kickoff meeting]].\n'),
  note('Plan.md', '# Plan\n\n## Goals\n\n## Risks\n'),
  note('work/Kick review.md'),
  note('Backlog.md'),
];

/** A fresh profile holding NOTES with `active` open in `mode`. */
function openApp({ active = 'Guide.md', mode = 'edit' } = {}) {
  return openUiWithNotes(ui, { notes: NOTES, active, mode });
}

const title = (page) => page.textContent('.topbar h1');
const editorFocused = (page) => page.waitForFunction(() => document.activeElement?.classList.contains('cm-content'));

/** Lets the completion list take keys: CodeMirror ignores Enter on a list that changed within
 *  the last 75 ms (it inserts a line break instead), a delay of the library, not of our work. */
const completionSettles = (page) => page.waitForTimeout(150);

/** Waits until the editor's second line reads `text`. */
const editorLine = (page, text) => page.waitForFunction((text) => document.querySelectorAll('.cm-content .cm-line')[1]?.textContent === text, text);

/** Waits until the notes cache holds a note with that title whose text passes the pattern. */
async function cachedNote(page, noteTitle, pattern) {
  await page.waitForFunction(
    ([noteTitle, source]) => {
      const found = JSON.parse(localStorage.getItem('velloran.notes')).find((n) => n.title === noteTitle);
      return found && new RegExp(source).test(found.content);
    },
    [noteTitle, pattern.source],
  ).catch(() => {});
  const content = await page.evaluate((t) => JSON.parse(localStorage.getItem('velloran.notes')).find((n) => n.title === t)?.content, noteTitle);
  assert.match(content ?? '', pattern);
}

test('the quick switcher opens with Ctrl+O and Ctrl+P, finds by title and path, and opens with Enter', async () => {
  const { page, errors, close } = await openApp({ mode: 'preview' });
  for (const key of ['Control+o', 'Control+p']) {
    await page.keyboard.press(key);
    await page.waitForSelector('.switcherModal input:focus');
    await page.keyboard.press('Escape');
    await page.waitForSelector('.switcherModal', { state: 'detached' });
  }
  await page.keyboard.press('Control+o');
  await page.waitForSelector('.switcherModal input:focus');
  await page.keyboard.type('krev');
  await page.waitForFunction(() => document.querySelector('.switcherItem.active .switcherTitle')?.textContent === 'Kick review');
  assert.deepEqual(await page.$$eval('.switcherItem.active .switcherTitle mark', (marks) => marks.map((m) => m.textContent)), ['K', 'rev']);
  await page.keyboard.press('Enter');
  await page.waitForSelector('.switcherModal', { state: 'detached' });
  assert.equal(await title(page), 'Kick review');
  // Opened for typing: the editor shows and has the focus.
  await editorFocused(page);

  // An empty query lists the notes opened in this window first; arrows move the highlight.
  await page.keyboard.press('Control+p');
  await page.waitForSelector('.switcherModal input:focus');
  assert.deepEqual((await page.$$eval('.switcherTitle', (rows) => rows.map((r) => r.textContent))).slice(0, 2), ['Kick review', 'Guide']);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Guide');
  // Window shortcuts wait until no dialog is left on the page.
  await page.waitForSelector('.switcherModal', { state: 'detached' });

  // A path part finds the notes in that folder.
  await page.keyboard.press('Control+o');
  await page.waitForSelector('.switcherModal input:focus');
  await page.keyboard.type('work/');
  await page.waitForFunction(() => document.querySelector('.switcherItem.active .switcherPath mark') !== null);
  assert.equal(await page.textContent('.switcherItem.active .switcherTitle'), 'Kick review');
  await page.keyboard.press('Escape');
  assert.deepEqual(errors, []);
  await close();
});

/** NOTES and 45 notes titled "Sprint 01" to "Sprint 45". */
const SPRINTS = [...NOTES, ...Array.from({ length: 45 }, (_, i) => note(`Sprint ${String(i + 1).padStart(2, '0')}.md`))];

test('the quick switcher draws a screenful of rows, more as it scrolls, and the highlighted row always; the window behind is dimmed, not blurred, while it shows', async () => {
  const { page, errors, close } = await openUiWithNotes(ui, { notes: SPRINTS, active: 'Guide.md', mode: 'edit' });
  const blur = () => page.$eval('.workspace', (element) => getComputedStyle(element).filter);
  assert.equal(await blur(), 'none');
  await page.keyboard.press('Control+o');
  await page.waitForSelector('.switcherModal input:focus');
  assert.equal(await blur(), 'none');
  const backdrop = await page.$eval('.switcherModal', (card) => getComputedStyle(card.parentElement).backgroundColor);
  assert.notEqual(backdrop, 'rgba(0, 0, 0, 0)');
  await page.keyboard.type('sprint');
  await page.waitForFunction(() => document.querySelector('.switcherItem.active .switcherTitle')?.textContent === 'Sprint 01');
  const drawn = () => page.$$eval('.switcherItem', (rows) => rows.length);
  assert.equal(await drawn(), 20);
  // Up from the first row wraps to the last, the create row, which is drawn to be highlighted.
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction(() => document.querySelector('.switcherItem.active')?.textContent === 'Create note “sprint”');
  assert.equal(await drawn(), 46);
  await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() => document.querySelector('.switcherItem.active .switcherTitle')?.textContent === 'Sprint 01');

  // Scrolling to the end draws the next rows; a new query draws a screenful again.
  for (const count of [40, 46]) {
    await page.$eval('.switcherList', (list) => list.scrollTo(0, list.scrollHeight));
    await page.waitForFunction((count) => document.querySelectorAll('.switcherItem').length === count, count);
  }
  assert.equal(await page.textContent('.switcherItem:nth-last-child(2) .switcherTitle'), 'Sprint 45');
  await page.keyboard.press('Backspace');
  await page.waitForFunction(() => document.querySelectorAll('.switcherItem').length === 20);
  assert.equal(await page.textContent('.switcherItem.active .switcherTitle'), 'Sprint 01');
  // The list scrolled by hand shows the new query's rows from the top.
  assert.equal(await page.$eval('.switcherList', (list) => list.scrollTop), 0);
  // So does a list scrolled by moving the highlight down its rows.
  for (let i = 0; i < 15; i += 1) await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() => document.querySelector('.switcherList').scrollTop > 0);
  await page.keyboard.type('t');
  await page.waitForFunction(() => document.querySelector('.switcherItem.active .switcherTitle')?.textContent === 'Sprint 01');
  assert.equal(await page.$eval('.switcherList', (list) => list.scrollTop), 0);
  await page.keyboard.press('Escape');
  await page.waitForSelector('.switcherModal', { state: 'detached' });
  assert.equal(await blur(), 'none');
  // The other dialogs still blur the window behind them.
  await page.keyboard.press('Control+k');
  await page.waitForSelector('.paletteModal');
  assert.equal(await blur(), 'blur(6px)');
  await page.keyboard.press('Escape');
  await page.waitForSelector('.paletteModal', { state: 'detached' });
  assert.equal(await blur(), 'none');
  assert.deepEqual(errors, []);
  await close();
});

test('in a window too tall for a page of rows, each key draws the rows that fill the list at once, not a page and then more', async () => {
  const { page, errors, close } = await openUiWithNotes(ui, { notes: SPRINTS, active: 'Guide.md', mode: 'edit' });
  await page.setViewportSize({ width: 1400, height: 1600 });
  await page.keyboard.press('Control+o');
  await page.waitForSelector('.switcherModal input:focus');
  // A page does not fill this list, so the opening draws a second one.
  await page.waitForFunction(() => document.querySelectorAll('.switcherItem').length === 40);
  await page.$eval('.switcherList', (list) => {
    window.rowsAddedOrRemoved = 0;
    new MutationObserver((records) => (window.rowsAddedOrRemoved += records.length)).observe(list, { childList: true });
  });
  for (const key of 'sprint') {
    await page.keyboard.type(key);
    await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
  }
  await page.waitForFunction(() => document.querySelector('.switcherItem.active .switcherTitle')?.textContent === 'Sprint 01');
  assert.equal(await page.$$eval('.switcherItem', (rows) => rows.length), 40);
  assert.equal(await page.evaluate(() => window.rowsAddedOrRemoved), 0);
  assert.deepEqual(errors, []);
  await close();
});

test('a switcher row too narrow for its title and path cuts the path first and never hides the title', async () => {
  const deepFolder = `${Array.from({ length: 12 }, (_, i) => `folder level ${i + 1}`).join('/')}`;
  const longTitle = 'A title long enough to need most of the row on its own, and then some more words';
  const notes = [...NOTES, note(`${deepFolder}/Deep.md`), note(`work/${longTitle}.md`)];
  const { page, close } = await openUiWithNotes(ui, { notes, active: 'Guide.md', mode: 'edit' });
  /** The first row's title and path: the width each shows, and whether its text is cut. */
  const firstRow = () =>
    page.$eval('.switcherItem', (row) =>
      ['.switcherTitle', '.switcherPath'].map((selector) => {
        const part = row.querySelector(selector);
        return { shown: part.clientWidth, cut: part.scrollWidth > part.clientWidth };
      }),
    );
  await page.keyboard.press('Control+o');
  await page.waitForSelector('.switcherModal input:focus');
  await page.keyboard.type('deep');
  await page.waitForFunction(() => document.querySelector('.switcherItem .switcherTitle')?.textContent === 'Deep');
  const [deepTitle, deepPath] = await firstRow();
  assert.equal(deepTitle.cut, false);
  assert.ok(deepTitle.shown > 0);
  assert.equal(deepPath.cut, true);
  assert.ok(deepPath.shown > 0);

  await page.fill('.switcherModal input', 'a title long enough');
  await page.waitForFunction((title) => document.querySelector('.switcherItem .switcherTitle')?.textContent === title, longTitle);
  const [title, path] = await firstRow();
  assert.ok(title.shown > path.shown, `title ${title.shown} px, path ${path.shown} px`);
  assert.ok(path.shown > 0);
  await close();
});

test('the quick switcher creates a note with Shift+Enter or its last row', async () => {
  const { page, close } = await openApp();
  await page.keyboard.press('Control+o');
  await page.waitForSelector('.switcherModal input:focus');
  await page.keyboard.type('Plan');
  await page.keyboard.press('Shift+Enter');
  // Plan exists: Shift+Enter opens it rather than make a second file of the same name.
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Plan');

  await page.keyboard.press('Control+o');
  await page.waitForSelector('.switcherModal input:focus');
  await page.keyboard.type('Sprint notes');
  // The row follows each key, so wait for the whole title rather than read the row mid-typing.
  await page.waitForFunction(() => document.querySelector('.switcherItem.create')?.textContent === 'Create note “Sprint notes”');
  await page.keyboard.press('Shift+Enter');
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Sprint notes');
  await editorFocused(page);
  await page.keyboard.type('first line');
  await cachedNote(page, 'Sprint notes', /^# Sprint notes\n\nfirst line$/);

  await page.keyboard.press('Control+o');
  await page.waitForSelector('.switcherModal input:focus');
  await page.keyboard.type('Retro');
  await page.click('.switcherItem.create');
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Retro');
  await cachedNote(page, 'Retro', /^# Retro\n\n$/);
  await close();
});

test('Ctrl+N makes a note ready for typing; Ctrl+E switches editor and preview', async () => {
  const { page, close } = await openApp({ mode: 'preview' });
  await page.keyboard.press('Control+n');
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'New Note 5');
  await editorFocused(page);
  await page.keyboard.type('typed at once');
  await cachedNote(page, 'New Note 5', /^# New Note 5\n\ntyped at once$/);

  await page.keyboard.press('Control+e');
  await page.waitForFunction(() => document.querySelector('article.preview p')?.textContent === 'typed at once');
  await page.keyboard.press('Control+e');
  await editorFocused(page);
  await close();
});

test('Ctrl+B and Ctrl+I format the selection as the toolbar does', async () => {
  const { page, close } = await openApp({ active: 'Backlog.md' });
  await page.click('.cm-content .cm-line >> nth=0');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.keyboard.type('loud');
  await page.keyboard.press('Shift+Home');
  await page.keyboard.press('Control+b');
  await page.keyboard.press('End');
  await page.keyboard.type(' and ');
  await page.keyboard.press('Control+i');
  await page.keyboard.type('soft');
  await cachedNote(page, 'Backlog', /^# Backlog\n\*\*loud\*\* and _soft_\n$/);
  await close();
});

test('Alt+Left and Alt+Right go back and forward; opening a note after going back drops the forward list', async () => {
  const { page, close } = await openApp();
  await page.click('.noteItem[title="Plan.md"]');
  await page.click('.noteItem[title="Backlog.md"]');
  const expectTitle = (text) => page.waitForFunction((text) => document.querySelector('.topbar h1')?.textContent === text, text);
  await page.keyboard.press('Alt+ArrowLeft');
  await expectTitle('Plan');
  await page.keyboard.press('Alt+ArrowLeft');
  await expectTitle('Guide');
  await page.keyboard.press('Alt+ArrowRight');
  await expectTitle('Plan');
  await page.click('.noteItem[title="Guide.md"]');
  await expectTitle('Guide');
  await page.keyboard.press('Alt+ArrowRight');
  await page.keyboard.press('Alt+ArrowLeft');
  await expectTitle('Plan');
  await close();
});

test('window shortcuts leave an open dialog alone, and the settings list them', async () => {
  const { page, close } = await openApp();
  await page.click('button[title="Settings"]');
  await page.waitForSelector('.settingsModal');
  const rows = await page.$$eval('.shortcutRow kbd', (keys) => keys.map((key) => key.textContent));
  assert.ok(rows.includes('Ctrl+O, Ctrl+P') && rows.includes('Ctrl+N') && rows.includes('Alt+Left, Alt+Right'), rows.join(' | '));
  await page.keyboard.press('Control+n');
  await page.keyboard.press('Control+o');
  assert.equal(await page.$('.switcherModal'), null);
  const count = await page.evaluate(() => JSON.parse(localStorage.getItem('velloran.notes')).length);
  assert.equal(count, NOTES.length);
  await close();
});

test('[[ offers note titles and headings and writes a well-formed link', async () => {
  const { page, close } = await openApp({ active: 'Backlog.md' });
  await page.click('.cm-content .cm-line >> nth=0');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.keyboard.type('See [[kick');
  await page.waitForSelector('.cm-tooltip-autocomplete');
  assert.equal(await page.textContent('.cm-tooltip-autocomplete li[aria-selected] .cm-completionLabel'), 'Kick review');
  await completionSettles(page);
  await page.keyboard.press('Enter');
  await editorLine(page, 'See [[Kick review]]');
  await page.keyboard.type(' and [[Plan#');
  await page.waitForFunction(() =>
    [...document.querySelectorAll('.cm-tooltip-autocomplete .cm-completionLabel')].map((l) => l.textContent).join('|') === 'Plan|Goals|Risks',
  );
  await page.keyboard.type('ri');
  await page.waitForFunction(() => document.querySelector('.cm-tooltip-autocomplete li[aria-selected] .cm-completionLabel')?.textContent === 'Risks');
  await completionSettles(page);
  await page.keyboard.press('Enter');
  await editorLine(page, 'See [[Kick review]] and [[Plan#Risks]]');
  await page.keyboard.type('.');
  await cachedNote(page, 'Backlog', /^# Backlog\nSee \[\[Kick review\]\] and \[\[Plan#Risks\]\]\.\n$/);
  await close();
});

test('[[ draws a page of its titles at a time and the others as the selection reaches them', async () => {
  const { page, close } = await openUiWithNotes(ui, { notes: SPRINTS, active: 'Backlog.md', mode: 'edit' });
  await page.click('.cm-content .cm-line >> nth=0');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await page.keyboard.type('[[sprint');
  await page.waitForFunction(() => document.querySelector('.cm-tooltip-autocomplete li[aria-selected] .cm-completionLabel')?.textContent === 'Sprint 01');
  const labels = () => page.$$eval('.cm-tooltip-autocomplete .cm-completionLabel', (rows) => rows.map((row) => row.textContent));
  assert.deepEqual((await labels()).slice(0, 2), ['Sprint 01', 'Sprint 02']);
  assert.equal((await labels()).length, 20);
  // Up from the first title selects the last one, which is drawn with the titles before it.
  await completionSettles(page);
  await page.keyboard.press('ArrowUp');
  await page.waitForFunction(() => document.querySelector('.cm-tooltip-autocomplete li[aria-selected] .cm-completionLabel')?.textContent === 'Sprint 45');
  assert.equal((await labels()).at(-1), 'Sprint 45');
  await page.keyboard.press('Enter');
  await editorLine(page, '[[Sprint 45]]');
  await close();
});

test('clicking a link to no note creates it and opens it, and the backlink shows at once', async () => {
  const { page, errors, close } = await openApp({ mode: 'preview' });
  await page.click('article.preview a:has-text("Kickoff meeting")');
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Kickoff meeting');
  await editorFocused(page);
  assert.deepEqual(await page.$$eval('.pillButton', (pills) => pills.map((pill) => pill.textContent)), ['Guide']);
  await cachedNote(page, 'Kickoff meeting', /^# Kickoff meeting\n\n$/);

  // Ctrl+click on a link in the editor follows it too.
  await page.click('.pillButton');
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Guide');
  await page.click('.cm-content span:has-text("Plan")', { modifiers: ['Control'] });
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Plan');
  assert.deepEqual(errors, []);
  await close();
});
