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

async function expectEvent(client, change, vault) {
  const event = client.nextEvent(EVENT_TIMEOUT_MS);
  await change();
  const seen = await event;
  assert.equal(seen?.event, 'vault-changed');
  if (vault !== undefined) assert.deepEqual(seen.payload, { vault });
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

test("editing a note reports a change, unless it is the watching window's own save", async () => {
  const watched = await watchedVault((vault) => fs.writeFileSync(path.join(vault, 'a.md'), 'a'));
  const { vault, client } = watched;
  await expectEvent(client, () => fs.appendFileSync(path.join(vault, 'a.md'), ' more'), vault);
  await expectEvent(client, () => client.invoke('write_note', { vault, path: 'a.md', content: 'theirs' }, 'second'), vault);
  await expectSilence(client, () => client.invoke('write_note', { vault, path: 'a.md', content: 'mine' }));
  await expectEvent(client, () => fs.appendFileSync(path.join(vault, 'a.md'), ' and more'), vault);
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

/** Events seen for one change, once they have settled. */
async function eventsFor(client, change) {
  const before = client.events.length;
  await change();
  await client.nextEvent(EVENT_TIMEOUT_MS);
  await settle(client, SILENCE_MS);
  return client.events.slice(before);
}

test('watching again replaces the watcher of the window instead of adding one', async () => {
  const watched = await watchedVault((vault) => fs.writeFileSync(path.join(vault, 'a.md'), 'a'));
  const { vault, client } = watched;
  const once = await eventsFor(client, () => fs.writeFileSync(path.join(vault, 'a.md'), 'one'));
  for (let i = 0; i < 20; i++) assert.equal(await client.invoke('watch_vault', { vault }), null);
  // The last watcher may still be making its watch: touch until it reports.
  await expectEvent(client, () => fs.writeFileSync(path.join(vault, 'warm-up.md'), 'again'), vault);
  const twenty = await eventsFor(client, () => fs.writeFileSync(path.join(vault, 'a.md'), 'two'));
  // Before, each of the 21 watchers reported the change.
  assert.ok(twenty.length <= 2 * once.length, `${twenty.length} events, ${once.length} from one watcher`);
  const threads = fs.readdirSync(`/proc/${client.child.pid}/task`).length;
  for (let i = 0; i < 20; i++) await client.invoke('watch_vault', { vault });
  assert.ok(fs.readdirSync(`/proc/${client.child.pid}/task`).length <= threads);
  await finish(watched);
});

test('after watching another vault only that vault reports, by name', async () => {
  const first = await watchedVault();
  const { client } = first;
  const second = tempVault();
  assert.equal(await client.invoke('watch_vault', { vault: second }), null);
  let warmed = false;
  for (let attempt = 0; attempt < 100 && !warmed; attempt++) {
    fs.writeFileSync(path.join(second, 'warm-up.md'), String(attempt));
    const event = await client.nextEvent(100);
    warmed = event?.payload?.vault === second;
  }
  assert.ok(warmed, 'the second vault never reported');
  await settle(client);
  await expectSilence(client, () => fs.writeFileSync(path.join(first.vault, 'old.md'), 'unwatched now'));
  await expectEvent(client, () => fs.writeFileSync(path.join(second, 'new.md'), 'watched'), second);
  // Windows own their watchers: another window's watch leaves this one alone.
  assert.equal(await client.invoke('watch_vault', { vault: first.vault }, 'session-2'), null);
  const events = await eventsFor(client, () => fs.writeFileSync(path.join(second, 'new.md'), 'still watched'));
  assert.ok(events.some((e) => e.payload.vault === second));
  await finish(first);
  fs.rmSync(second, { recursive: true, force: true });
});
