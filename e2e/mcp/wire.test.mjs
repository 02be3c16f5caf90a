// The server's wire format, pinned by a plain JSON-RPC exchange over its stdin and stdout
// (no SDK): version negotiation, the initialized notification, listing and calling tools,
// reading a resource, and a malformed line answered with an error while serving goes on.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { makeFixture, mcpScript } from '../lib/mcp.mjs';

let fixture;

before(() => {
  fixture = makeFixture({ links: false });
});

after(() => fixture?.cleanup());

/** The server as a child: send a line, await the next answer (optionally the one with an id). */
function startServer() {
  const child = spawn(process.execPath, [mcpScript()], {
    env: { ...process.env, VELLORAN_VAULT_DIR: fixture.vault },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const answers = [];
  const waiters = [];
  createInterface({ input: child.stdout }).on('line', (line) => {
    answers.push(JSON.parse(line));
    for (const waiter of waiters.splice(0)) waiter();
  });
  const next = async (match) => {
    for (;;) {
      const index = answers.findIndex(match);
      if (index >= 0) return answers.splice(index, 1)[0];
      await new Promise((resolve) => waiters.push(resolve));
    }
  };
  return {
    send: (message) => child.stdin.write(`${typeof message === 'string' ? message : JSON.stringify(message)}\n`),
    answer: (id) => next((message) => message.id === id),
    answers,
    stop: () => {
      child.stdin.end();
      return new Promise((resolve) => child.on('exit', resolve));
    },
  };
}

const initialize = (id, protocolVersion) => ({
  jsonrpc: '2.0',
  id,
  method: 'initialize',
  params: { protocolVersion, capabilities: {}, clientInfo: { name: 'wire-test', version: '1' } },
});

test('a client asking for an unknown protocol version is offered the server\'s own', async () => {
  const server = startServer();
  server.send(initialize(1, '1999-01-01'));
  const answer = await server.answer(1);
  assert.match(answer.result.protocolVersion, /^\d{4}-\d{2}-\d{2}$/);
  assert.notEqual(answer.result.protocolVersion, '1999-01-01');
  assert.equal(answer.result.serverInfo.name, 'velloran');
  await server.stop();
});

test('one session: initialize, initialized, tools/list, tools/call, resources/read, and a malformed line', async () => {
  const server = startServer();
  server.send(initialize(1, '2024-11-05'));
  const init = await server.answer(1);
  assert.deepEqual(init, {
    jsonrpc: '2.0',
    id: 1,
    result: {
      protocolVersion: '2024-11-05',
      capabilities: { tools: { listChanged: true }, resources: { listChanged: true } },
      serverInfo: { name: 'velloran', version: init.result.serverInfo.version },
    },
  });
  server.send({ jsonrpc: '2.0', method: 'notifications/initialized' });

  server.send({ jsonrpc: '2.0', id: 2, method: 'tools/list' });
  const list = await server.answer(2);
  const listNotes = list.result.tools.find((tool) => tool.name === 'list_notes');
  assert.equal(listNotes.inputSchema.type, 'object');
  assert.ok('limit' in listNotes.inputSchema.properties);

  server.send('{"jsonrpc": "2.0", "id": 3, "method": ');
  const malformed = await server.answer(null);
  assert.deepEqual(malformed, { jsonrpc: '2.0', id: null, error: { code: -32700, message: malformed.error.message } });
  server.send({ id: 4, method: 'tools/list' });
  const invalid = await server.answer(4);
  assert.equal(invalid.error.code, -32600);

  server.send({ jsonrpc: '2.0', id: 'call-1', method: 'tools/call', params: { name: 'list_notes', arguments: { limit: 2 } } });
  const called = await server.answer('call-1');
  assert.equal(called.result.isError, undefined);
  assert.equal(called.result.content[0].type, 'text');
  const page = JSON.parse(called.result.content[0].text);
  assert.deepEqual([page.total, page.items.length, page.truncated, page.cursor], [3, 2, true, '2']);

  server.send({ jsonrpc: '2.0', id: 6, method: 'tools/call', params: { name: 'read_note', arguments: { path: '../x.md' } } });
  const refused = await server.answer(6);
  assert.deepEqual(refused.result, { content: [{ type: 'text', text: 'path escapes the vault' }], isError: true });

  server.send({ jsonrpc: '2.0', id: 7, method: 'resources/read', params: { uri: 'velloran://note/Plan.md' } });
  const resource = await server.answer(7);
  assert.deepEqual(resource.result.contents[0].uri, 'velloran://note/Plan.md');
  assert.equal(resource.result.contents[0].mimeType, 'text/markdown');
  assert.match(resource.result.contents[0].text, /^# Plan\n/);

  server.send({ jsonrpc: '2.0', id: 8, method: 'no/such/method' });
  assert.equal((await server.answer(8)).error.code, -32601);
  assert.deepEqual(server.answers, [], 'nothing unasked for was written');
  await server.stop();
});
