// The saved vault is listed as the app starts, before its page asks. The page must see the
// vault as it is when it asks: a note written, changed or removed by another program after the
// app started and before the page's listing is shown as it is on disk; a second listing of the
// same vault, or another vault opened, gets a listing of its own.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';
import { HeadlessClient } from '../lib/headless.mjs';
import { click, eventually, makeFolder, openNote } from '../lib/vaultApp.mjs';

const sessions = [];
const folders = [];

after(async () => {
  for (const session of sessions) await session.stop();
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
});

function folder(prefix, files) {
  const made = makeFolder(prefix, files);
  folders.push(made);
  return made;
}

/** A per-user data folder whose saved state reopens `vault`. */
function dataHomeOpening(vault) {
  const dataHome = folder('velloran-early-data-');
  fs.mkdirSync(path.join(dataHome, 'com.harlo.velloran'), { recursive: true });
  fs.writeFileSync(path.join(dataHome, 'com.harlo.velloran', 'state.json'), JSON.stringify({ theme: 'dark', vaultPath: vault }));
  return dataHome;
}

/** Starts the app without waiting for it; the session once it is up. */
function launch(vault, env = {}) {
  const started = AppSession.start({ env: { XDG_DATA_HOME: dataHomeOpening(vault), ...env } });
  return started.then(async (session) => {
    sessions.push(session);
    await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 30000);
    return session;
  });
}

/** Whether an app process holds an inotify watch on the folder (by its inode). */
function isWatchedByApp(folderPath) {
  const wanted = new RegExp(`inotify wd:\\d+ ino:${fs.statSync(folderPath).ino.toString(16)} `);
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim() !== 'velloran') continue;
      for (const fd of fs.readdirSync(`/proc/${pid}/fdinfo`)) {
        if (wanted.test(fs.readFileSync(`/proc/${pid}/fdinfo/${fd}`, 'utf8'))) return true;
      }
    } catch {
      // A process that ended meanwhile.
    }
  }
  return false;
}

const treeNames = (session) =>
  session.execute(`return [...document.querySelectorAll('.noteItem .treeRowName')].map((n) => n.textContent).sort();`);

async function headlessListing(vault) {
  const headless = new HeadlessClient();
  try {
    return await headless.invoke('list_notes', { vault });
  } finally {
    await headless.close();
  }
}

test('the launch shows the saved vault, listed as other callers list it', async () => {
  // About 3 KB a note: the listing travels as a large answer.
  const files = {};
  for (let i = 0; i < 300; i += 1) files[`Note ${i}.md`] = `# Note ${i}\n\nCafé ✓ [[Note ${(i + 1) % 300}]]\n${'line of text\n'.repeat(240)}`;
  const vault = folder('velloran-early-vault-', files);
  const session = await launch(vault);
  await session.waitFor(`return document.querySelector('.noteTreeCounter')?.textContent === '300 notes'`, 20000);
  await openNote(session, 'Note 0.md', 'Note 0');
  assert.match(await session.execute('return document.querySelector(".cm-content").textContent;'), /Café ✓ \[\[Note 1\]\]/);
  // Asked again, the same vault is listed afresh: a note written since is in it.
  fs.writeFileSync(path.join(vault, 'Later.md'), '# Later\n');
  const again = await session.invoke('list_notes', { vault });
  assert.equal(again.ok, true);
  assert.deepEqual(again.result, await headlessListing(vault));
  assert.ok(again.result.some((note) => note.path === 'Later.md'));
});

test('notes written, changed and removed outside after the start and before the page lists are shown as on disk', async () => {
  const vault = folder('velloran-early-changed-', {
    'Kept.md': '# Kept\n\nAs it was.\n',
    'Changed.md': '# Changed\n\nBefore.\n',
    'Removed.md': '# Removed\n\nGone soon.\n',
  });
  const started = launch(vault);
  // The app watches the vault from before its early listing; once the watch exists the small
  // listing is done in moments, and the page asks for its own only after its script has run.
  await eventually(() => isWatchedByApp(vault), 20000, 'the app to watch the vault');
  await new Promise((resolve) => setTimeout(resolve, 150));
  fs.writeFileSync(path.join(vault, 'Added.md'), '# Added\n\nNew outside.\n');
  fs.writeFileSync(path.join(vault, 'Changed.md'), '# Changed\n\nAfter, outside.\n');
  fs.rmSync(path.join(vault, 'Removed.md'));
  const session = await started;
  await session.waitFor(`return document.querySelector('.noteTreeCounter')?.textContent === '3 notes'`, 20000);
  assert.deepEqual(await treeNames(session), ['Added.md', 'Changed.md', 'Kept.md']);
  await openNote(session, 'Changed.md', 'Changed');
  await session.waitFor('return document.querySelector(".cm-content").textContent.includes("After, outside.")');
  await openNote(session, 'Added.md', 'Added');
  assert.match(await session.execute('return document.querySelector(".cm-content").textContent;'), /New outside\./);
});

test('another vault opened gets its own listing', async () => {
  const vault = folder('velloran-early-first-', { 'First.md': '# First\n' });
  const other = folder('velloran-early-other-', { 'Other.md': '# Other\n', 'Second.md': '# Second\n' });
  const session = await launch(vault, { VELLORAN_PICK_FOLDER: other });
  await session.waitFor('return document.querySelectorAll(".noteItem").length === 1', 20000);
  assert.deepEqual(await treeNames(session), ['First.md']);
  await click(session, '.workspacePickerButton');
  await session.waitFor('return document.querySelectorAll(".noteItem").length === 2', 20000);
  assert.deepEqual(await treeNames(session), ['Other.md', 'Second.md']);
});
