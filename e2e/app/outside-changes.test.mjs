// Typing in the real app while another program writes the same file: neither side's text is
// lost. Also: words typed just before a window is closed by a WebDriver close-window command
// (the page's own close request) reach the disk.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { click, eventually, makeFolder, openNote, startOnVault, typeInto } from '../lib/vaultApp.mjs';

let session;
let vault;

const read = (relative) => fs.readFileSync(path.join(vault, relative), 'utf8');
const files = () => fs.readdirSync(vault).filter((name) => name.endsWith('.md')).sort();

/** Puts the caret in the note's first line and types there. */
async function typeInFirstLine(text) {
  await click(session, '.cm-content .cm-line:first-child');
  await typeInto(session, '.cm-content', text);
}

before(async () => {
  vault = makeFolder('velloran-outside-', {
    'Append.md': '# Append\n\nThe body.\n',
    'Overlap.md': '# Overlap\n\nThe body.\n',
    'Closing.md': '# Closing\n\nThe body.\n',
  });
  session = await startOnVault(vault);
});

after(async () => {
  await session?.stop();
});

test('a line appended outside while typing is on disk with the typed words after the save', async () => {
  await openNote(session, 'Append.md', 'Append');
  await typeInFirstLine('TYPED');
  fs.appendFileSync(path.join(vault, 'Append.md'), 'EXTERNAL APPEND\n');
  await eventually(() => /TYPED/.test(read('Append.md')) && read('Append.md').endsWith('EXTERNAL APPEND\n'), 5000, 'both texts in Append.md');
  assert.match(read('Append.md').split('\n')[0], /TYPED/);
  // The editor shows the merged text, and no conflict copy was needed.
  await session.waitFor('return document.querySelector(".cm-content").textContent.includes("EXTERNAL APPEND")');
  assert.deepEqual(files(), ['Append.md', 'Closing.md', 'Overlap.md']);
});

test('a change outside to the line being typed in keeps both versions on disk and says where', async () => {
  await openNote(session, 'Overlap.md', 'Overlap');
  await typeInFirstLine('MINE');
  fs.writeFileSync(path.join(vault, 'Overlap.md'), '# Overlap changed outside\n\nThe body.\n');
  await eventually(() => files().some((name) => name.startsWith('Overlap (conflict ')), 5000, 'a conflict copy');
  const copy = files().find((name) => name.startsWith('Overlap (conflict '));
  assert.match(copy, /^Overlap \(conflict \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\)\.md$/);
  assert.equal(read(copy), '# Overlap changed outside\n\nThe body.\n');
  await eventually(() => /MINE/.test(read('Overlap.md')), 5000, 'the typed words in Overlap.md');
  await session.waitFor('return document.querySelector(".outsideChangeNotice") !== null');
  const notice = await session.execute('return document.querySelector(".outsideChangeNotice").textContent');
  assert.ok(notice.includes('Overlap.md') && notice.includes(copy), notice);

  await click(session, '.outsideChangeNotice button[aria-label="Dismiss"]');
  await session.waitFor('return document.querySelector(".outsideChangeNotice") === null');
});

test('words typed just before a close-window command are on disk', async () => {
  const [mainHandle] = await session.windowHandles();
  // A second window keeps the session alive once the main window is gone.
  const { handle } = await session.newWindow();
  await session.switchTo(mainHandle);
  await openNote(session, 'Closing.md', 'Closing');
  await typeInFirstLine('LAST WORDS');
  await session.closeWindow();
  await eventually(() => /LAST WORDS/.test(read('Closing.md')), 5000, 'the last words in Closing.md');
  await session.switchTo(handle);
});
