// Updates of a per-user install, driven through the installed velloran-headless against a
// loopback server that serves a manifest, an archive and its minisign signature (a key pair
// made here with Debian's minisign). A good update replaces lib/velloran/ whole; every bad
// input is refused with its reason and leaves the installed tree exactly as it was.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { HeadlessClient } from '../lib/headless.mjs';
import { installIntoTemporaryPrefix } from '../lib/install.mjs';
import { tarGz } from '../lib/tar.mjs';

let pristine; // an install nobody updates; each test works on a copy
let work;
let server;
let base;
let routes; // url path -> handler(request, response)
let key;
let otherKey;

function makeKeyPair(name) {
  const pub = path.join(work, `${name}.pub`);
  const secret = path.join(work, `${name}.key`);
  execFileSync('minisign', ['-G', '-W', '-p', pub, '-s', secret], { stdio: 'ignore' });
  return { secret, publicKey: fs.readFileSync(pub, 'utf8').split('\n')[1] };
}

function sign(bytes, { secret }) {
  const file = path.join(work, `signed-${crypto.randomUUID()}`);
  fs.writeFileSync(file, bytes);
  execFileSync('minisign', ['-S', '-s', secret, '-m', file], { stdio: 'ignore' });
  return fs.readFileSync(`${file}.minisig`);
}

const releaseJson = (version, publicKey = key.publicKey) =>
  JSON.stringify({ version, manifest: `${base}/manifest.json`, publicKey });

/** A release archive of the installed tree, relabelled as `version`. */
function releaseArchive(version) {
  const tree = fs.mkdtempSync(path.join(work, 'tree-'));
  fs.cpSync(path.join(pristine, 'lib/velloran'), tree, { recursive: true, verbatimSymlinks: true });
  fs.writeFileSync(path.join(tree, 'release.json'), releaseJson(version));
  const archive = path.join(work, `release-${crypto.randomUUID()}.tar.gz`);
  execFileSync('tar', ['-czf', archive, '-C', tree, '.']);
  return fs.readFileSync(archive);
}

function serve(pathname, body, { status = 200 } = {}) {
  routes.set(pathname, (request, response) => {
    response.writeHead(status, { 'Content-Length': Buffer.byteLength(body) });
    response.end(body);
  });
}

/** Serves a manifest for `version`, the archive and (unless left out) its signature. */
function publish({ version = '0.4.0', archive, signature, manifest } = {}) {
  serve('/manifest.json', manifest ?? JSON.stringify({ version, url: `${base}/velloran.tar.gz`, notes: `What is new in ${version}` }));
  if (archive) serve('/velloran.tar.gz', archive);
  if (signature) serve('/velloran.tar.gz.minisig', signature);
}

/** A copy of the pristine install whose feed is the loopback server. */
function freshInstall() {
  const prefix = fs.mkdtempSync(path.join(work, 'prefix-'));
  fs.cpSync(pristine, prefix, { recursive: true, verbatimSymlinks: true });
  fs.writeFileSync(path.join(prefix, 'lib/velloran/release.json'), releaseJson('0.3.0'));
  return prefix;
}

/** Every entry of the tree: its kind, mode and bytes (or link target). */
function snapshot(folder) {
  const entries = {};
  const walk = (relative) => {
    for (const name of fs.readdirSync(path.join(folder, relative)).sort()) {
      const entry = path.join(relative, name);
      const full = path.join(folder, entry);
      const info = fs.lstatSync(full);
      if (info.isSymbolicLink()) entries[entry] = `link ${fs.readlinkSync(full)}`;
      else if (info.isDirectory()) {
        entries[entry] = `dir ${info.mode}`;
        walk(entry);
      } else entries[entry] = `file ${info.mode} ${crypto.createHash('sha256').update(fs.readFileSync(full)).digest('hex')}`;
    }
  };
  walk('');
  return entries;
}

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
  work = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-update-')));
  pristine = installIntoTemporaryPrefix('velloran-update-install-', { strip: true });
  routes = new Map();
  server = http.createServer((request, response) => {
    const handler = routes.get(new URL(request.url, base).pathname);
    if (handler) handler(request, response);
    else {
      response.writeHead(404, { 'Content-Length': 0 });
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}`;
  key = makeKeyPair('release');
  otherKey = makeKeyPair('other');
});

after(async () => {
  server?.closeAllConnections();
  await new Promise((resolve) => server?.close(resolve));
  for (const folder of [work, pristine]) if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test('a good update is checked, downloaded with progress, verified and installed whole', async () => {
  const prefix = freshInstall();
  const archive = releaseArchive('0.4.0');
  publish({ archive, signature: sign(archive, key) });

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

  const lib = path.join(prefix, 'lib');
  assert.deepEqual(fs.readdirSync(lib).filter((name) => name.startsWith('.velloran-update-')), []);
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
  { name: 'an archive of another version', archive: () => releaseArchive('0.3.5'), error: 'the update archive holds version 0.3.5, not 0.4.0' },
];

for (const refusal of refusals) {
  test(`refused, installed tree unchanged: ${refusal.name}`, async () => {
    const prefix = freshInstall();
    const before = snapshot(path.join(prefix, 'lib/velloran'));
    const archive = refusal.archive ? refusal.archive() : releaseArchive(refusal.version ?? '0.4.0');
    const signature = sign(archive, refusal.signer === 'other' ? otherKey : key);
    const served = refusal.tamper ? Buffer.concat([archive.subarray(0, -1), Buffer.from([archive.at(-1) ^ 1])]) : archive;
    publish({ version: refusal.version, manifest: refusal.manifest, archive: served, signature: refusal.unsigned ? undefined : signature });
    if (refusal.unsigned) routes.delete('/velloran.tar.gz.minisig');
    if (refusal.truncate) {
      routes.set('/velloran.tar.gz', (request, response) => {
        response.writeHead(200, { 'Content-Length': archive.length });
        response.write(archive.subarray(0, archive.length >> 1), () => response.socket.destroy());
      });
    }
    const answer = await invokeOnce(prefix, 'update_install');
    assert.deepEqual(answer, { id: 1, ok: false, error: refusal.error });
    assert.deepEqual(snapshot(path.join(prefix, 'lib/velloran')), before);
    assert.deepEqual(fs.readdirSync(path.join(prefix, 'lib')).filter((n) => n.startsWith('.velloran-update-')), []);
  });
}

test('a server that never answers fails after the timeout, not a hang', async () => {
  const prefix = freshInstall();
  const before = snapshot(path.join(prefix, 'lib/velloran'));
  routes.set('/manifest.json', () => {}); // takes the request and says nothing
  const answer = await invokeOnce(prefix, 'update_check', { VELLORAN_UPDATE_TIMEOUT: '2' });
  assert.deepEqual(answer, { id: 1, ok: false, error: 'the update server did not answer in time (the update manifest)' });
  assert.deepEqual(snapshot(path.join(prefix, 'lib/velloran')), before);
});

test('a build without a feed, and a system install, change nothing and say why', async () => {
  const prefix = freshInstall();
  fs.writeFileSync(path.join(prefix, 'lib/velloran/release.json'), JSON.stringify({ version: '0.3.0', manifest: '', publicKey: '' }));
  assert.deepEqual(await invokeOnce(prefix, 'update_check'), { id: 1, ok: false, error: 'no update feed is configured' });

  const system = freshInstall();
  const archive = releaseArchive('0.4.0');
  publish({ archive, signature: sign(archive, key) });
  // Owned by another user, as a package manager's files are.
  execFileSync('chown', ['-R', 'nobody', path.join(system, 'lib')]);
  const before = snapshot(path.join(system, 'lib/velloran'));
  for (const command of ['update_check', 'update_install']) {
    assert.deepEqual(await invokeOnce(system, command), { id: 1, ok: false, error: "Updates come from the system's package manager." });
  }
  assert.deepEqual(snapshot(path.join(system, 'lib/velloran')), before);
});

test('a process killed in the middle of an install leaves the old version runnable', async () => {
  const prefix = freshInstall();
  const before = snapshot(path.join(prefix, 'lib/velloran'));
  const archive = releaseArchive('0.4.0');
  publish({ signature: sign(archive, key) });
  // Half the archive, then silence: the install is stopped while it waits for the rest.
  routes.set('/velloran.tar.gz', (request, response) => {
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
  publish({ archive, signature: sign(archive, key) });
  assert.deepEqual((await invokeOnce(prefix, 'update_install')).result, { installed: '0.4.0' });
  assert.deepEqual(fs.readdirSync(path.join(prefix, 'lib')).filter((n) => n.startsWith('.velloran-update-')), []);
});
