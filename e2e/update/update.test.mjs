// Updates of a per-user install, driven through the installed velloran-headless against a
// loopback server that serves a manifest, an archive and its minisign signature (a key pair
// made here with Debian's minisign). A good update replaces lib/velloran/ whole; every bad
// input is refused with its reason and leaves the installed tree exactly as it was.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { HeadlessClient } from '../lib/headless.mjs';
import { tarGz } from '../lib/tar.mjs';
import { LoopbackFeed, snapshot, stagingFolders } from './feed.mjs';

let feed;

// A stalled transfer fails in seconds rather than the default half minute.
function runner(prefix, env = {}) {
  return new HeadlessClient({ binary: path.join(prefix, 'bin/velloran-headless'), env: { VELLORAN_UPDATE_TIMEOUT: '5', ...env } });
}

async function invokeOnce(prefix, command, env) {
  const client = runner(prefix, env);
  try {
    return await client.request(command);
  } finally {
    await client.close();
  }
}

before(async () => {
  feed = await LoopbackFeed.start();
});

after(() => feed?.stop());

test('a good update is checked, downloaded with progress, verified and installed whole', async () => {
  const prefix = feed.freshInstall();
  const archive = feed.releaseArchive('0.4.0');
  feed.publish({ archive, signature: feed.sign(archive) });

  const client = runner(prefix);
  assert.deepEqual(await client.invoke('update_check'), {
    status: 'available',
    current: '0.3.0',
    version: '0.4.0',
    notes: 'What is new in 0.4.0',
  });
  assert.deepEqual(await client.invoke('update_install'), { installed: '0.4.0' });
  const progress = client.events.filter((e) => e.event === 'update-progress').map((e) => e.payload);
  assert.deepEqual(progress.at(-1), { received: archive.length, total: archive.length });
  assert.equal(await client.close(), 0);

  assert.deepEqual(stagingFolders(prefix), []);
  // The new version runs from the same place and knows itself as 0.4.0.
  const updated = runner(prefix);
  assert.deepEqual(await updated.invoke('update_check'), { status: 'up_to_date', current: '0.4.0' });
  const paths = await updated.invoke('resolve_mcp_paths');
  assert.equal(paths.projectDir, path.join(prefix, 'lib/velloran'));
  await updated.close();
});

const escaping = (entries) => tarGz([{ name: 'release.json', type: 'file', content: '{"version":"0.4.0"}' }, ...entries]);

const refusals = [
  { name: 'a manifest that is not JSON', manifest: '{"version": "0.4', error: 'the update manifest is not a JSON object' },
  { name: 'a manifest without an address', manifest: '{"version":"0.4.0"}', error: 'the update manifest has no "url"' },
  { name: 'a manifest without a version', manifest: '{"url":"x"}', error: 'the update manifest has no "version"' },
  { name: 'an equal version', version: '0.3.0', error: 'No update available.' },
  { name: 'an older version', version: '0.2.9', error: 'No update available.' },
  { name: 'a missing signature', unsigned: true, error: "could not download the update's signature: the server answered 404 Not Found" },
  { name: 'a signature by another key', signer: 'other', error: 'the update was signed with another key' },
  { name: 'bytes that do not match the signature', tamper: true, error: "the update's signature does not match the downloaded bytes" },
  { name: 'a truncated download', truncate: true, error: 'the download of the update was cut short' },
  { name: 'an entry that climbs out with ..', archive: () => escaping([{ name: '../evil', type: 'file', content: 'x' }]), error: 'the update archive has an entry that leads out of its folder: ../evil' },
  { name: 'an absolute entry', archive: () => escaping([{ name: '/tmp/evil', type: 'file', content: 'x' }]), error: 'the update archive has an entry that leads out of its folder: /tmp/evil' },
  { name: 'a link out of the folder', archive: () => escaping([{ name: 'scripts', type: 'symlink', target: '../../..' }]), error: 'the update archive has a link that leads out of its folder: scripts -> ../../..' },
  { name: 'an archive of another version', archive: () => feed.releaseArchive('0.3.5'), error: 'the update archive holds version 0.3.5, not 0.4.0' },
];

for (const refusal of refusals) {
  test(`refused, installed tree unchanged: ${refusal.name}`, async () => {
    const prefix = feed.freshInstall();
    const before = snapshot(path.join(prefix, 'lib/velloran'));
    const archive = refusal.archive ? refusal.archive() : feed.releaseArchive(refusal.version ?? '0.4.0');
    const signature = feed.sign(archive, refusal.signer === 'other' ? feed.otherKey : feed.key);
    const served = refusal.tamper ? Buffer.concat([archive.subarray(0, -1), Buffer.from([archive.at(-1) ^ 1])]) : archive;
    feed.publish({ version: refusal.version, manifest: refusal.manifest, archive: served, signature: refusal.unsigned ? undefined : signature });
    if (refusal.unsigned) feed.routes.delete('/velloran.tar.gz.minisig');
    if (refusal.truncate) {
      feed.routes.set('/velloran.tar.gz', (request, response) => {
        response.writeHead(200, { 'Content-Length': archive.length });
        response.write(archive.subarray(0, archive.length >> 1), () => response.socket.destroy());
      });
    }
    const answer = await invokeOnce(prefix, 'update_install');
    assert.deepEqual(answer, { id: 1, ok: false, error: refusal.error });
    assert.deepEqual(snapshot(path.join(prefix, 'lib/velloran')), before);
    assert.deepEqual(stagingFolders(prefix), []);
  });
}

// A full disk, without root: write() is made to fail with ENOSPC once the given room is used up,
// by a small library compiled here and loaded into the runner.
function fullDiskShim() {
  const library = path.join(feed.work, 'full-disk.so');
  if (!fs.existsSync(library)) {
    const source = path.join(path.dirname(fileURLToPath(import.meta.url)), 'full-disk.c');
    execFileSync('cc', ['-shared', '-fPIC', '-O2', '-o', library, source, '-ldl'], { stdio: ['ignore', 'ignore', 'inherit'] });
  }
  return library;
}

const fullDisks = [
  { name: 'while saving the download', path: '/archive.tar.gz', error: 'could not save the update: No space left on device' },
  { name: 'while unpacking', path: '/tree/', error: 'could not unpack the update: No space left on device' },
];

for (const disk of fullDisks) {
  test(`a full disk ${disk.name} is refused with its reason, the installed tree unchanged`, async () => {
    const prefix = feed.freshInstall();
    const before = snapshot(path.join(prefix, 'lib/velloran'));
    const archive = feed.releaseArchive('0.4.0');
    feed.publish({ archive, signature: feed.sign(archive) });
    const full = { LD_PRELOAD: fullDiskShim(), FULL_DISK_PATH: disk.path };

    // Part of the files fit before the disk fills up.
    const answer = await invokeOnce(prefix, 'update_install', { ...full, FULL_DISK_ROOM: String(archive.length >> 1) });
    assert.deepEqual(answer, { id: 1, ok: false, error: disk.error });
    assert.deepEqual(snapshot(path.join(prefix, 'lib/velloran')), before);
    assert.deepEqual(stagingFolders(prefix), []);

    // With room to spare the same release installs under the same library.
    const roomy = await invokeOnce(prefix, 'update_install', { ...full, FULL_DISK_ROOM: String(1 << 30) });
    assert.deepEqual(roomy, { id: 1, ok: true, result: { installed: '0.4.0' } });
  });
}

test('a server that never answers fails after the timeout, not a hang', async () => {
  const prefix = feed.freshInstall();
  const before = snapshot(path.join(prefix, 'lib/velloran'));
  feed.routes.set('/manifest.json', () => {}); // takes the request and says nothing
  const answer = await invokeOnce(prefix, 'update_check', { VELLORAN_UPDATE_TIMEOUT: '2' });
  assert.deepEqual(answer, { id: 1, ok: false, error: 'the update server did not answer in time (the update manifest)' });
  assert.deepEqual(snapshot(path.join(prefix, 'lib/velloran')), before);
});

test('a build without a feed, and a system install, change nothing and say why', async () => {
  const prefix = feed.freshInstall();
  fs.writeFileSync(path.join(prefix, 'lib/velloran/release.json'), JSON.stringify({ version: '0.3.0', manifest: '', publicKey: '' }));
  assert.deepEqual(await invokeOnce(prefix, 'update_check'), { id: 1, ok: false, error: 'no update feed is configured' });

  const system = feed.freshInstall();
  const archive = feed.releaseArchive('0.4.0');
  feed.publish({ archive, signature: feed.sign(archive) });
  // Owned by another user, as a package manager's files are.
  execFileSync('chown', ['-R', 'nobody', path.join(system, 'lib')]);
  const before = snapshot(path.join(system, 'lib/velloran'));
  for (const command of ['update_check', 'update_install']) {
    assert.deepEqual(await invokeOnce(system, command), { id: 1, ok: false, error: "Updates come from the system's package manager." });
  }
  assert.deepEqual(snapshot(path.join(system, 'lib/velloran')), before);
});

test('a process killed in the middle of an install leaves the old version runnable', async () => {
  const prefix = feed.freshInstall();
  const before = snapshot(path.join(prefix, 'lib/velloran'));
  const archive = feed.releaseArchive('0.4.0');
  feed.publish({ signature: feed.sign(archive) });
  // Half the archive, then silence: the install is stopped while it waits for the rest.
  feed.routes.set('/velloran.tar.gz', (request, response) => {
    response.writeHead(200, { 'Content-Length': archive.length });
    response.write(archive.subarray(0, archive.length >> 1));
  });
  const client = runner(prefix);
  client.request('update_install'); // never answered: the process is killed first
  try {
    const started = (e) => e.event === 'update-progress' && e.payload.received > 0;
    const deadline = Date.now() + 20000;
    while (!client.events.some(started)) {
      assert.ok(Date.now() < deadline, `no progress: ${client.lines.join('\n')}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  } finally {
    client.child.kill('SIGKILL');
  }
  await client.exited;

  assert.deepEqual(snapshot(path.join(prefix, 'lib/velloran')), before);
  const old = runner(prefix);
  assert.equal((await old.invoke('resolve_mcp_paths')).projectDir, path.join(prefix, 'lib/velloran'));
  await old.close();

  // The next install clears what the killed one left and succeeds.
  feed.publish({ archive, signature: feed.sign(archive) });
  assert.deepEqual((await invokeOnce(prefix, 'update_install')).result, { installed: '0.4.0' });
  assert.deepEqual(stagingFolders(prefix), []);
});
