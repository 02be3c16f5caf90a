// The vault watcher through the real velloran-headless binary: changes made
// on disk by another program arrive as `vault-changed` event lines.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { HeadlessClient } from '../lib/headless.mjs';

// Events come within microseconds of a change; this long a silence means none
// is coming.
const SILENCE_MS = 500;
const EVENT_TIMEOUT_MS = 10000;

function tempVault() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-watch-'));
}

/** Resolves once no event has arrived for `ms`. */
async function settle(client, ms = 300) {
  while (await client.nextEvent(ms)) {
    // drained
  }
}

/**
 * Starts a watcher on a new vault (prepared by `setup`) and waits until it
 * reports: `watch_vault` answers before its thread has made the watch, so a
 * note is touched until the first event shows the watch is live.
 */
async function watchedVault(setup = () => {}) {
  const vault = tempVault();
  setup(vault);
  const client = new HeadlessClient();
  assert.equal(await client.invoke('watch_vault', { vault }), null);
  for (let attempt = 0; attempt < 100; attempt++) {
    fs.writeFileSync(path.join(vault, 'warm-up.md'), String(attempt));
    if (await client.nextEvent(100)) {
      await settle(client);
      return { vault, client };
    }
  }
  throw new Error('the watcher never reported a change');
}

async function expectEvent(client, change) {
  const event = client.nextEvent(EVENT_TIMEOUT_MS);
  await change();
  assert.deepEqual(await event, { event: 'vault-changed', payload: null });
  await settle(client);
}

async function expectSilence(client, change) {
  const before = client.events.length;
  await change();
  await sleep(SILENCE_MS);
  assert.deepEqual(client.events.slice(before), []);
}

async function finish({ vault, client }) {
  assert.equal(await client.close(), 0);
  fs.rmSync(vault, { recursive: true, force: true });
}

test('editing a note reports a change, whoever writes it', async () => {
  const watched = await watchedVault((vault) => fs.writeFileSync(path.join(vault, 'a.md'), 'a'));
  const { vault, client } = watched;
  await expectEvent(client, () => fs.appendFileSync(path.join(vault, 'a.md'), ' more'));
  await expectEvent(client, () => client.invoke('write_note', { vault, path: 'a.md', content: 'mine' }));
  await finish(watched);
});

test('a note created in a new nested folder is reported', async () => {
  const watched = await watchedVault();
  const { vault, client } = watched;
  await expectEvent(client, () => {
    fs.mkdirSync(path.join(vault, 'new/deeper'), { recursive: true });
    fs.writeFileSync(path.join(vault, 'new/deeper/n.md'), 'n');
  });
  await expectEvent(client, () => fs.appendFileSync(path.join(vault, 'new/deeper/n.md'), ' again'));
  await finish(watched);
});

test('renaming a.md to a.txt is reported', async () => {
  const watched = await watchedVault((vault) => fs.writeFileSync(path.join(vault, 'a.md'), 'a'));
  const { vault, client } = watched;
  await expectEvent(client, () => fs.renameSync(path.join(vault, 'a.md'), path.join(vault, 'a.txt')));
  await finish(watched);
});

test('adding an image and renaming a.txt to b.txt report nothing', async () => {
  const watched = await watchedVault((vault) => fs.writeFileSync(path.join(vault, 'a.txt'), 'a'));
  const { vault, client } = watched;
  await expectSilence(client, () => {
    fs.mkdirSync(path.join(vault, 'attachments'));
    fs.writeFileSync(path.join(vault, 'attachments/photo.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47]));
  });
  await expectSilence(client, () => fs.renameSync(path.join(vault, 'a.txt'), path.join(vault, 'b.txt')));
  // Still watching: the silence was not a dead watcher.
  await expectEvent(client, () => fs.writeFileSync(path.join(vault, 'attachments/caption.md'), 'c'));
  await finish(watched);
});

test('a vault that does not exist answers null and never reports', async () => {
  const parent = tempVault();
  const vault = path.join(parent, 'missing');
  const client = new HeadlessClient();
  assert.equal(await client.invoke('watch_vault', { vault }), null);
  await sleep(SILENCE_MS);
  await expectSilence(client, () => {
    fs.mkdirSync(vault);
    fs.writeFileSync(path.join(vault, 'late.md'), 'too late');
  });
  assert.equal(await client.close(), 0);
  fs.rmSync(parent, { recursive: true, force: true });
});

test('watch_vault refuses a vault that is not a string', async () => {
  const client = new HeadlessClient();
  const answer = await client.request('watch_vault', { vault: 7 });
  assert.equal(answer.ok, false);
  assert.equal(answer.error, 'invalid args `vault` for command `watch_vault`: expected a string, got number');
  assert.equal(await client.close(), 0);
});
