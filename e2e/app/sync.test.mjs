// The sync panel in the real app, against real repositories: a bare repository on disk as
// the remote, the vault as one clone of it and a second clone standing for another machine.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { click, eventually, makeFolder, openNote, startOnVault, typeInto } from '../lib/vaultApp.mjs';

let session;
let plain;
let root;
let remote;
let vault;
let other;

const git = (cwd, ...args) => execFileSync('git', ['-C', cwd, ...args], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).trim();

function cloneAs(name) {
  const folder = path.join(root, name);
  execFileSync('git', ['clone', '-q', remote, folder], { stdio: 'ignore' });
  git(folder, 'config', 'user.name', `Velloran ${name}`);
  git(folder, 'config', 'user.email', `${name}@example.invalid`);
  return folder;
}

const panelText = (css) => session.execute(`return document.querySelector(${JSON.stringify(css)})?.textContent ?? null`);

/** Opens the sync panel when it is closed, and waits for the status card. */
async function openPanel() {
  if ((await panelText('.syncModal')) === null) await click(session, 'button[aria-label="GitHub sync"]');
  await session.waitFor('return document.querySelector(".syncModal .syncSummary, .syncModal .syncCard .modalText") !== null');
}

/** Clicks an action button and waits until the action has answered. */
async function runAction(label) {
  await session.execute(
    `[...document.querySelectorAll('.syncModal .syncButtons button')].find((b) => b.textContent === arguments[0]).click();`,
    [label],
  );
  await session.waitFor('return document.querySelector(".syncModal .primaryButton")?.textContent === "Sync" && document.querySelector(".syncLog") !== null', 20000);
  return panelText('.syncLog');
}

before(async () => {
  root = makeFolder('velloran-sync-');
  remote = path.join(root, 'remote.git');
  execFileSync('git', ['init', '-q', '--bare', '-b', 'main', remote]);
  const seed = cloneAs('seed');
  fs.writeFileSync(path.join(seed, 'Welcome.md'), '# Welcome\n\nThe first line.\n');
  fs.writeFileSync(path.join(seed, 'Plan.md'), '# Plan\n\nShip it.\n');
  // The graph artifact the app keeps in .velloran/ is written whenever it likes; ignoring it
  // keeps the counted changes to the ones each test makes.
  fs.writeFileSync(path.join(seed, '.gitignore'), '.velloran/\n');
  git(seed, 'add', '-A');
  git(seed, 'commit', '-q', '-m', 'Seed');
  git(seed, 'push', '-q', '-u', 'origin', 'main');
  vault = cloneAs('vault');
  other = cloneAs('other');
  plain = makeFolder('velloran-plain-', { 'Loose.md': '# Loose\n' });
  // The app starts on a folder outside any repository; Open Vault then picks the clone.
  session = await startOnVault(plain, { VELLORAN_PICK_FOLDER: vault });
});

after(async () => {
  await session?.stop();
});

test('a vault that is not a git repository says so', async () => {
  await openPanel();
  await session.waitFor('return document.querySelector(".syncModal")?.textContent.includes("This vault is not a git repository.")');
  assert.equal(
    await panelText('.syncModal .syncCard .modalText'),
    'This vault is not a git repository. Initialize or clone a GitHub repo to enable sync.',
  );
  await session.execute('document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }))');
  await session.waitFor('return document.querySelector(".syncModal") === null');
  await click(session, '.workspacePickerButton');
  await openNote(session, 'Welcome.md', 'Welcome');
});

test('three changes of which one is untracked read 3 (1 untracked)', async () => {
  fs.appendFileSync(path.join(vault, 'Welcome.md'), 'Changed outside.\n');
  fs.appendFileSync(path.join(vault, 'Plan.md'), 'Changed outside.\n');
  fs.writeFileSync(path.join(vault, 'New.md'), '# New\n');
  await openPanel();
  await session.execute(`[...document.querySelectorAll('.syncModal .syncButtons button')].find((b) => b.textContent === 'Refresh').click();`);
  const changes = `return [...document.querySelectorAll('.syncGridItem')].find((i) => i.querySelector('dt').textContent === 'Changes')?.querySelector('dd').textContent`;
  await session.waitFor(`${changes} === "3 (1 untracked)"`);
  assert.match(await panelText('.syncChangedFiles'), /New\.md/);
});

test('Sync commits the edits with the default message and pushes them', async () => {
  await runAction('Sync');
  const subject = git(remote, 'log', '-1', '--format=%s', 'main');
  assert.match(subject, /^Velloran vault sync \d+ \(3 changes\)$/);
  assert.equal(git(remote, 'show', 'main:New.md'), '# New');
  await session.waitFor('return document.querySelector(".syncSummary")?.textContent.includes("clean")');
});

test('words typed less than 400 ms before Sync are in the pushed commit', async () => {
  await session.execute('document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }))');
  await openNote(session, 'Plan.md', 'Plan');
  await click(session, '.cm-content .cm-line:first-child');
  await typeInto(session, '.cm-content', 'JUST TYPED');
  await click(session, 'button[aria-label="GitHub sync"]');
  await click(session, '.syncModal .primaryButton');
  await session.waitFor('return document.querySelector(".syncModal .primaryButton")?.textContent === "Sync" && document.querySelector(".syncLog") !== null', 20000);
  assert.match(git(remote, 'show', 'main:Plan.md'), /JUST TYPED/);
  // The footer button shows no running state once the action is over.
  assert.equal(await session.execute('return document.querySelector(\'button[aria-label="GitHub sync"]\').classList.contains("running")'), false);
});

test('during a pull from a slow remote the page keeps answering script calls', async () => {
  // The local transport runs the remote's upload-pack through the shell: sleeping first makes
  // a remote that takes seconds to answer.
  git(vault, 'config', 'remote.origin.uploadpack', 'sleep 4; git-upload-pack');
  try {
    await session.execute(`[...document.querySelectorAll('.syncModal .syncButtons button')].find((b) => b.textContent === 'Pull').click();`);
    await session.waitFor('return document.querySelector(".syncModal .primaryButton")?.textContent === "Working…"');
    assert.equal(await session.execute('return document.querySelector(\'button[aria-label="GitHub sync"]\').classList.contains("running")'), true);
    // Every call answers while the pull still runs; the middle one of five is taken, so that
    // one call slowed by a busy machine does not decide.
    const times = [];
    for (let i = 0; i < 5; i += 1) {
      const started = Date.now();
      assert.equal(await session.execute('return document.querySelector(".syncModal .primaryButton").textContent'), 'Working…');
      times.push(Date.now() - started);
    }
    times.sort((a, b) => a - b);
    assert.ok(times[2] < 100, `script calls took ${times.join(', ')} ms`);
    await session.waitFor('return document.querySelector(".syncModal .primaryButton")?.textContent === "Sync"', 20000);
  } finally {
    git(vault, 'config', '--unset', 'remote.origin.uploadpack');
  }
});

// A pull runs beside the command queue, so notes stay readable while the remote is slow: five
// reads are answered while the pull still waits on the remote (a queued read would wait for it).
test('during a pull from a slow remote a note can still be read through the bridge', async () => {
  git(vault, 'config', 'remote.origin.uploadpack', 'sleep 6; git-upload-pack');
  try {
    await session.execute(`[...document.querySelectorAll('.syncModal .syncButtons button')].find((b) => b.textContent === 'Pull').click();`);
    await session.waitFor('return document.querySelector(".syncModal .primaryButton")?.textContent === "Working…"');
    for (let i = 0; i < 5; i += 1) {
      const answer = await session.invoke('read_note', { vault, path: 'Plan.md' });
      assert.equal(answer.ok, true);
    }
    assert.equal(await session.execute('return document.querySelector(".syncModal .primaryButton")?.textContent'), 'Working…', 'the reads ended after the pull');
    await session.waitFor('return document.querySelector(".syncModal .primaryButton")?.textContent === "Sync"', 20000);
  } finally {
    git(vault, 'config', '--unset', 'remote.origin.uploadpack');
  }
});

test('a conflicting change from another clone shows the conflicts box, and Commit refuses', async () => {
  git(other, 'pull', '-q', '--no-rebase');
  fs.writeFileSync(path.join(other, 'Welcome.md'), '# Welcome from the other clone\n');
  git(other, 'commit', '-q', '-am', 'Other clone');
  git(other, 'push', '-q');
  fs.writeFileSync(path.join(vault, 'Welcome.md'), '# Welcome from this vault\n');
  assert.match(await runAction('Commit'), /1 file changed|Committed\./);

  const pulled = await runAction('Pull');
  assert.ok(pulled.length > 0);
  await session.waitFor('return document.querySelector(".syncConflictBox") !== null');
  assert.match(await panelText('.syncConflictBox'), /Conflicts need resolution.*Welcome\.md/s);
  assert.equal(await runAction('Commit'), 'Resolve merge conflicts before committing.');
});
