// Vaults the runner cannot trust: a save killed half-way, special files, links out.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { HeadlessClient } from '../lib/headless.mjs';

const SAVE_TEMPORARY = /^\.big\.md\.[0-9a-f]{1,16}\.tmp$/;

function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-hostile-'));
}

function git(cwd, ...args) {
  return execFileSync('git', args, {
    cwd,
    encoding: 'utf8',
    env: {
      ...process.env,
      GIT_AUTHOR_NAME: 'T',
      GIT_AUTHOR_EMAIL: 't@example.invalid',
      GIT_COMMITTER_NAME: 'T',
      GIT_COMMITTER_EMAIL: 't@example.invalid',
    },
  }).trim();
}

// Starts a runner saving a large note and kills it (SIGKILL) the moment the
// save's temporary file appears; answers the temporary file's name, or null
// when the save finished before the kill landed.
async function killMidSave(vault, content) {
  const client = new HeadlessClient();
  client.child.stdin.on('error', () => {}); // requests still queued when the kill lands go nowhere
  const seen = new Promise((resolve) => {
    const watcher = fs.watch(vault, (_, name) => {
      if (name && SAVE_TEMPORARY.test(name)) {
        client.child.kill('SIGKILL');
        watcher.close();
        resolve();
      }
    });
    client.exited.then(() => {
      watcher.close();
      resolve();
    });
  });
  for (let i = 0; i < 5; i++) client.request('write_note', { vault, path: 'big.md', content });
  await seen;
  await client.exited;
  return fs.readdirSync(vault).find((name) => SAVE_TEMPORARY.test(name)) ?? null;
}

test('a save killed half-way leaves a temporary file that is never committed and is removed on opening', async () => {
  const vault = tempDir();
  git(vault, 'init', '-q', '-b', 'main');
  fs.writeFileSync(path.join(vault, 'a.md'), '# a\n');
  git(vault, 'add', '-A');
  git(vault, 'commit', '-q', '-m', 'start');

  const content = 'x'.repeat(24 * 1024 * 1024);
  let stale = null;
  for (let attempt = 0; attempt < 20 && !stale; attempt++) stale = await killMidSave(vault, content);
  assert.ok(stale, 'no save was caught half-way in 20 runs');

  const client = new HeadlessClient();
  const committed = await client.invoke('vault_git_commit', { vault, message: 'after the crash' });
  assert.equal(committed.ok, true, committed.message);
  assert.ok(!git(vault, 'ls-files').split('\n').includes(stale), 'the temporary file was committed');
  assert.ok(fs.existsSync(path.join(vault, stale)));

  await client.invoke('load_vault_meta', { vault });
  assert.deepEqual(fs.readdirSync(vault).filter((name) => SAVE_TEMPORARY.test(name)), []);
  assert.equal(await client.close(), 0);
});

test('a FIFO and a link to /dev/zero are listed as unreadable without blocking the runner', async () => {
  const vault = tempDir();
  fs.writeFileSync(path.join(vault, 'a.md'), 'a');
  fs.writeFileSync(path.join(vault, 'latin.md'), Buffer.from([0x63, 0x61, 0x66, 0xe9]));
  execFileSync('mkfifo', [path.join(vault, 'fifo.md')]);
  fs.symlinkSync('/dev/zero', path.join(vault, 'zero.md'));
  const client = new HeadlessClient();
  const notes = await client.invoke('list_notes', { vault });
  const byPath = Object.fromEntries(notes.map((note) => [note.path, note]));
  assert.equal(byPath['fifo.md'].unreadable, 'not a regular file');
  assert.equal(byPath['zero.md'].unreadable, 'not a regular file');
  assert.equal(byPath['latin.md'].unreadable, 'not UTF-8');
  assert.deepEqual(Object.keys(byPath['a.md']), ['path', 'title', 'content', 'modifiedMs']);
  const read = await client.request('read_note', { vault, path: 'fifo.md' });
  assert.equal(read.error, 'not a regular file');
  assert.equal(await client.invoke('read_note', { vault, path: 'a.md' }), 'a');
  assert.equal(await client.close(), 0);
});

test('a note linked out of the vault is never written through', async () => {
  const root = tempDir();
  fs.mkdirSync(path.join(root, 'vault'));
  fs.mkdirSync(path.join(root, 'victim'));
  fs.writeFileSync(path.join(root, 'victim/rcfile'), 'keep');
  fs.symlinkSync('../victim/rcfile', path.join(root, 'vault/shared.md'));
  fs.symlinkSync('../victim', path.join(root, 'vault/.velloran'));
  const vault = path.join(root, 'vault');
  const client = new HeadlessClient();
  const write = await client.request('write_note', { vault, path: 'shared.md', content: 'owned' });
  assert.equal(write.error, 'path escapes the vault');
  const meta = await client.request('save_vault_meta', { vault, meta: {} });
  assert.equal(meta.error, 'path escapes the vault');
  assert.equal(fs.readFileSync(path.join(root, 'victim/rcfile'), 'utf8'), 'keep');
  assert.deepEqual(fs.readdirSync(path.join(root, 'victim')), ['rcfile']);
  assert.equal(await client.close(), 0);
});
