// The real velloran-headless binary, driven through its standard input.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { HeadlessClient } from '../lib/headless.mjs';

function tempVault() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-headless-'));
}

test('writes, lists and reads notes of a vault', async () => {
  const vault = tempVault();
  const client = new HeadlessClient();
  const modified = await client.invoke('write_note', { vault, path: 'ideas/Plan.md', content: 'see [[Beta]]' });
  assert.ok(modified > 0);
  await client.invoke('write_note', { vault, path: 'beta.md', content: 'b' });
  const notes = await client.invoke('list_notes', { vault });
  assert.deepEqual(
    notes.map((n) => [n.path, n.title, n.content]),
    [
      ['beta.md', 'beta', 'b'],
      ['ideas/Plan.md', 'Plan', 'see [[Beta]]'],
    ],
  );
  assert.deepEqual(Object.keys(notes[0]), ['path', 'title', 'content', 'modifiedMs']);
  assert.deepEqual(await client.invoke('list_folders', { vault }), [{ path: 'ideas' }]);
  assert.equal(await client.invoke('read_note', { vault, path: './ideas/Plan.md' }), 'see [[Beta]]');
  assert.equal(await client.close(), 0);
});

test('lists the vault image files, attachments included and hidden folders left out', async () => {
  const vault = tempVault();
  for (const [relative, bytes] of [['attachments/pic.png', 'x'], ['notes/a.md', 'a'], ['notes/deep/d.webp', 'x'], ['.velloran/c.png', 'x']]) {
    fs.mkdirSync(path.dirname(path.join(vault, relative)), { recursive: true });
    fs.writeFileSync(path.join(vault, relative), bytes);
  }
  const client = new HeadlessClient();
  assert.deepEqual(await client.invoke('list_vault_images', { vault }), ['attachments/pic.png', 'notes/deep/d.webp']);
  assert.equal(await client.close(), 0);
});

test('answers failures as bare error strings with the request id', async () => {
  const vault = tempVault();
  const client = new HeadlessClient();
  const cases = [
    [{ command: 'read_note', args: { vault, path: '../x.md' } }, 'path escapes the vault'],
    [{ command: 'list_notes', args: { vault: path.join(vault, 'missing') } }, 'vault is not a directory'],
    [{ command: 'resolve_mcp_path' }, 'command resolve_mcp_path not found'],
    [{ command: 'read_note', args: { vault } }, 'invalid args `path` for command `read_note`: missing required key path'],
    [
      { command: 'write_note', args: { vault, path: 'a.md', content: 5 } },
      'invalid args `content` for command `write_note`: expected a string, got number',
    ],
  ];
  for (const [request, error] of cases) {
    const answer = await client.request(request.command, request.args);
    assert.equal(answer.ok, false);
    assert.equal(answer.error, error);
  }
  const malformed = await client.send('{not json', null);
  assert.deepEqual(malformed, { id: null, ok: false, error: 'invalid request: expected one JSON object' });
  assert.equal(await client.close(), 0);
});

test('answers every request in flight before exiting at end of input', async () => {
  const vault = tempVault();
  const client = new HeadlessClient();
  const answers = [];
  for (let i = 0; i < 50; i++) answers.push(client.request('write_note', { vault, path: `n${i}.md`, content: `${i}` }));
  answers.push(client.request('list_notes', { vault }));
  assert.equal(await client.close(), 0);
  const settled = await Promise.all(answers);
  assert.ok(settled.every((a) => a.ok));
  assert.equal(settled.at(-1).result.length, 50);
});

test('answers pick_vault from the scripted folder or as a cancel', async () => {
  const picked = new HeadlessClient({ env: { VELLORAN_PICK_FOLDER: '/tmp/picked vault' } });
  assert.equal(await picked.invoke('pick_vault'), '/tmp/picked vault');
  await picked.close();
  const cancelled = new HeadlessClient({ env: { VELLORAN_PICK_FOLDER: '' } });
  assert.equal(await cancelled.invoke('pick_vault'), null);
  await cancelled.close();
});
