// Vault sync against a remote that accepts connections and never answers:
// the command queue keeps answering meanwhile, git gives up with a message
// saying why, and git never outlives the runner that started it.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { HeadlessClient } from '../lib/headless.mjs';

/** A loopback server that takes every connection and never sends a byte. */
async function silentServer() {
  const sockets = new Set();
  const server = net.createServer((socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    socket.on('error', () => {});
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/vault.git`,
    sockets,
    close: () => {
      for (const socket of sockets) socket.destroy();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

/** A vault repository whose upstream lives on `url`. */
function vaultWithRemote(url) {
  const vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-dead-remote-'));
  const git = (...args) => execFileSync('git', ['-C', vault, ...args], { stdio: 'pipe' });
  git('init', '-q', '-b', 'main');
  git('config', 'user.email', 'test@example.invalid');
  git('config', 'user.name', 'Test');
  fs.writeFileSync(path.join(vault, 'a.md'), 'alpha');
  git('add', '-A');
  git('commit', '-q', '-m', 'first');
  git('remote', 'add', 'origin', url);
  git('update-ref', 'refs/remotes/origin/main', 'HEAD');
  git('branch', '-q', '--set-upstream-to', 'origin/main');
  return vault;
}

async function until(condition, what, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

/** The runner's own children (of any of its threads), from /proc. */
function childrenOf(pid) {
  return fs
    .readdirSync(`/proc/${pid}/task`)
    .flatMap((task) => {
      try {
        return fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' ').filter(Boolean).map(Number);
      } catch {
        return [];
      }
    });
}

function isAlive(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

test('a pull from a silent remote fails with a message while reads and saves are answered', async () => {
  const server = await silentServer();
  const vault = vaultWithRemote(server.url);
  const client = new HeadlessClient({ env: { GIT_HTTP_LOW_SPEED_TIME: '2' } });
  let pullDone = false;
  const pull = client.invoke('vault_git_pull', { vault }).finally(() => {
    pullDone = true;
  });
  await until(() => server.sockets.size > 0, 'git to reach the remote');
  assert.equal(await client.invoke('read_note', { vault, path: 'a.md' }), 'alpha');
  assert.ok((await client.invoke('write_note', { vault, path: 'b.md', content: 'beta' })) > 0);
  assert.equal(pullDone, false);
  const result = await pull;
  assert.equal(result.ok, false);
  assert.equal(result.action, 'pull');
  assert.match(result.message, /too slow/i);
  assert.equal(await client.close(), 0);
  await server.close();
  fs.rmSync(vault, { recursive: true, force: true });
});

test('git dies with the runner that started it', async () => {
  const server = await silentServer();
  const vault = vaultWithRemote(server.url);
  const client = new HeadlessClient();
  client.request('vault_git_push', { vault });
  await until(() => server.sockets.size > 0, 'git to reach the remote');
  const gits = childrenOf(client.child.pid);
  assert.ok(gits.length > 0);
  // Killed at once, so nothing of the runner can stop git itself: the kernel
  // does. (git's own helpers end with their stalled transfer.)
  client.child.kill('SIGKILL');
  await client.exited;
  await until(() => !gits.some(isAlive), 'git to end', 10000);
  await server.close();
  fs.rmSync(vault, { recursive: true, force: true });
});
