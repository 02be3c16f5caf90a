// The real velloran-headless binary fed input all at once and input built to
// hurt it: every request gets exactly one whole answer line, and lines past
// the runner's bounds are refused with a clear error while it keeps serving.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { HeadlessClient, headlessBinary } from '../lib/headless.mjs';

function tempVault() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-hostile-'));
}

/** Writes `input` to a fresh runner in one go, closes its input and answers its output lines. */
function runWhole(input) {
  return new Promise((resolve, reject) => {
    const child = spawn(headlessBinary(), [], { stdio: ['pipe', 'pipe', 'inherit'] });
    const chunks = [];
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.on('error', reject);
    child.on('close', (code) => {
      const text = Buffer.concat(chunks).toString('utf8');
      resolve({ code, lines: text.split('\n').slice(0, -1), endsWithLineFeed: text.endsWith('\n') });
    });
    child.stdin.end(input);
  });
}

test('pipelined mixed requests are each answered exactly once, one whole line each', async () => {
  const vault = tempVault();
  const count = 10000;
  const requests = [];
  for (let id = 1; id <= count; id++) {
    const kinds = [
      { command: 'write_note', args: { vault, path: `n${id % 50}.md`, content: `text ${id}` } },
      { command: 'read_note', args: { vault, path: 'missing.md' } },
      { command: 'list_folders', args: { vault } },
      { command: 'no_such_command' },
      { command: 'read_note', args: { vault } },
      { command: 'list_notes', args: { vault } },
    ];
    requests.push(JSON.stringify({ id, ...kinds[id % kinds.length] }));
  }
  const { code, lines, endsWithLineFeed } = await runWhole(requests.join('\n') + '\n');
  assert.equal(code, 0);
  assert.ok(endsWithLineFeed);
  const seen = new Map();
  for (const line of lines) {
    const answer = JSON.parse(line); // throws on a torn or doubled line
    assert.equal(typeof answer.ok, 'boolean');
    seen.set(answer.id, (seen.get(answer.id) ?? 0) + 1);
  }
  assert.equal(lines.length, count);
  for (let id = 1; id <= count; id++) assert.equal(seen.get(id), 1, `id ${id}`);
  fs.rmSync(vault, { recursive: true, force: true });
});

test('deep nesting and over-long lines are refused and the runner goes on', async () => {
  const depth = 100000;
  const deep = '{"id":1,"command":"list_notes","args":' + '['.repeat(depth) + ']'.repeat(depth) + '}';
  const unclosed = '['.repeat(50 * 1024 * 1024);
  const tooLong = '{"id":3,"command":"read_note","args":{"vault":"/","path":"' + 'a'.repeat(129 * 1024 * 1024) + '"}}';
  const input = [deep, unclosed, tooLong, JSON.stringify({ id: 4, command: 'no_such_command' })].join('\n') + '\n';
  const { code, lines } = await runWhole(input);
  assert.equal(code, 0);
  assert.deepEqual(
    lines.map((line) => JSON.parse(line)),
    [
      { id: null, ok: false, error: 'invalid request: nested deeper than 64 levels' },
      { id: null, ok: false, error: 'invalid request: nested deeper than 64 levels' },
      { id: null, ok: false, error: 'invalid request: longer than 134217728 bytes' },
      { id: 4, ok: false, error: 'command no_such_command not found' },
    ],
  );
});

test('a note of tens of megabytes is written and read back whole', async () => {
  const vault = tempVault();
  const client = new HeadlessClient();
  const content = 'line of a long note "quoted" \\ and more\n'.repeat(1024 * 1024); // 40 MiB
  assert.ok((await client.invoke('write_note', { vault, path: 'big.md', content })) > 0);
  assert.equal(fs.statSync(path.join(vault, 'big.md')).size, Buffer.byteLength(content));
  assert.equal(await client.invoke('read_note', { vault, path: 'big.md' }), content);
  assert.equal(await client.close(), 0);
  fs.rmSync(vault, { recursive: true, force: true });
});
