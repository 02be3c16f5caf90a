// The MCP server driven by the SDK's own client over stdio, against a fixture vault and source
// root: every tool on good and bad input, containment of every write, the trash, staleness,
// and the rebuilt artifact compared with the one the app's own modules build.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { call, connect, makeFixture, snapshot } from '../lib/mcp.mjs';
import { importTypeScript } from '../../bench/lib/typescript.mjs';

let fixture;
let client;

before(async () => {
  fixture = makeFixture();
  client = await connect({ VELLORAN_VAULT_DIR: fixture.vault, VELLORAN_PROJECT_DIR: fixture.source });
});

after(async () => {
  await client?.close();
  fixture?.cleanup();
});

/** Asserts a tool error: one line, with the expected reason in it. */
async function refused(name, args, reason) {
  const answer = await call(client, name, args);
  assert.ok(answer.error !== undefined, `${name} ${JSON.stringify(args)} should fail, got ${JSON.stringify(answer)}`);
  assert.ok(!answer.error.includes('\n'), `one line: ${answer.error}`);
  if (reason) assert.match(answer.error, reason);
}

test('the server offers exactly the tools the agent contract names', async () => {
  const { contractSectionText } = await importTypeScript('src/workspace/agents/contractText.ts');
  const text = contractSectionText({ vaultPath: '/v', sourceRoot: null, version: '1' });
  const named = new Set([...text.matchAll(/`([a-z]+_[a-z_]+)`/g)].map((match) => match[1]));
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((tool) => tool.name).sort(), [...named].sort());
});

test('before any artifact the graph is stale and graph tools ask for a rebuild', async () => {
  const stats = await call(client, 'graph_stats');
  assert.equal(stats.artifact, null);
  assert.equal(stats.stale, true);
  await refused('query_graph', {}, /rebuild_graph/);
});

test('rebuild_graph writes a chunked artifact and the graph is fresh', async () => {
  const rebuilt = await call(client, 'rebuild_graph');
  assert.ok(rebuilt.nodes > 0 && rebuilt.sourceRoot, JSON.stringify(rebuilt));
  const stats = await call(client, 'graph_stats');
  assert.equal(stats.stale, false);
  assert.equal(stats.nodes, rebuilt.nodes);
  assert.equal(stats.artifact, 'chunked');
});

test('the graph tools answer from the artifact and refuse unknown ids', async () => {
  const notes = await call(client, 'query_graph', { nodeType: 'note', limit: 2 });
  assert.equal(notes.total, 3);
  assert.equal(notes.items.length, 2);
  assert.equal(notes.truncated, true);
  const rest = await call(client, 'query_graph', { nodeType: 'note', limit: 2, cursor: notes.cursor });
  assert.equal(rest.items.length, 1);
  assert.equal(rest.truncated, false);
  const plan = notes.items.concat(rest.items).find((node) => node.label === 'Plan');
  assert.ok(plan, 'the Plan note is a node');
  const repo = await call(client, 'query_graph', { origin: 'repo', text: 'util' });
  assert.ok(repo.items.some((node) => node.type === 'file' && node.label === 'util.ts'));

  const node = await call(client, 'get_node', { id: plan.id });
  assert.equal(node.label, 'Plan');
  assert.ok(node.edges.links_to.in >= 2, JSON.stringify(node.edges));

  const near = await call(client, 'get_neighbors', { id: plan.id, depth: 1 });
  assert.ok(near.items.every((item) => item.distance === 1));
  assert.ok(near.items.some((item) => item.label === 'Home'));
  const far = await call(client, 'get_neighbors', { id: plan.id, depth: 3 });
  assert.ok(far.total >= near.total);

  const symbols = await call(client, 'search_symbols', { query: 'helper' });
  const helper = symbols.items[0];
  assert.equal(helper.label, 'helper');
  const impact = await call(client, 'impact_of', { id: helper.id, depth: 2 });
  assert.ok(impact.items.some((item) => item.label === 'runMain'), JSON.stringify(impact));

  const home = near.items.find((item) => item.label === 'Home');
  const route = await call(client, 'shortest_path', { from: home.id, to: helper.id });
  assert.equal(route.found, route.nodes.length > 0);
  const direct = await call(client, 'shortest_path', { from: home.id, to: plan.id });
  assert.deepEqual([direct.found, direct.edges.length], [true, 1]);

  const why = await call(client, 'explain_edge', { id: direct.edges[0].id });
  assert.equal(why.edges[0].type, 'links_to');
  assert.equal(why.edges[0].provenance, 'extracted');
  const between = await call(client, 'explain_edge', { source: home.id, target: plan.id });
  assert.ok(between.edges.length >= 1);

  for (const [name, args, reason] of [
    ['get_node', { id: 'note:nothing' }, /no node/],
    ['get_neighbors', { id: plan.id, depth: 4 }, /depth/],
    ['get_neighbors', { id: 'nope' }, /no node/],
    ['shortest_path', { from: plan.id, to: 'nope' }, /no node/],
    ['explain_edge', { id: 'nope' }, /no edge/],
    ['explain_edge', {}, /edge id/],
    ['impact_of', { id: 'nope' }, /no node/],
    ['query_graph', { cursor: 'abc' }, /cursor/],
    ['query_graph', { limit: 0 }, /limit/],
    ['search_symbols', { query: '' }, /query/],
  ]) {
    await refused(name, args, reason);
  }
});

test('notes are listed, searched with ranked snippets, read and served as resources', async () => {
  const listed = await call(client, 'list_notes');
  assert.deepEqual(listed.items.map((note) => note.path), ['docs/Design.md', 'Home.md', 'Plan.md']);
  const page = await call(client, 'list_notes', { limit: 1, cursor: '1' });
  assert.deepEqual([page.items[0].path, page.cursor, page.truncated], ['Home.md', '2', true]);
  const docs = await call(client, 'list_notes', { folder: 'docs' });
  assert.deepEqual(docs.items.map((note) => note.path), ['docs/Design.md']);

  const found = await call(client, 'search_notes', { query: 'parser' });
  assert.deepEqual(found.items.map((hit) => hit.path).sort(), ['Plan.md', 'docs/Design.md']);
  assert.equal(found.total, 2);
  assert.ok(found.items[0].snippet.toLowerCase().includes('parser'));
  const tagged = await call(client, 'search_notes', { query: '#plan' });
  assert.deepEqual(tagged.items.map((hit) => hit.path), ['Plan.md']);
  const titled = await call(client, 'search_notes', { query: 'home' });
  assert.equal(titled.items[0].path, 'Home.md', 'a title hit ranks first');

  const read = await call(client, 'read_note', { path: 'docs/Design.md', offset: 2, maxChars: 6 });
  assert.deepEqual([read.content, read.truncated], ['Design', true]);
  const resource = await client.readResource({ uri: 'velloran://note/docs/Design.md' });
  assert.match(resource.contents[0].text, /^# Design/);
  const resources = await client.listResources();
  assert.ok(resources.resources.some((entry) => entry.uri === 'velloran://note/Plan.md'));

  await refused('read_note', { path: 'missing.md' }, /no such file/);
  await refused('read_note', { path: '../outside/secret.md' }, /escapes/);
  await refused('read_note', { path: 'escape/secret.md' }, /escapes/);
  await refused('read_note', { path: 'leak.md' }, /escapes/);
  await refused('search_notes', { query: '  ' }, /empty/);
  await refused('list_notes', { limit: 5000 }, /limit/);
  await assert.rejects(client.readResource({ uri: 'velloran://note/..%2Foutside%2Fsecret.md' }), /escapes/);
});

test('writes stay inside the vault: every escape is refused and nothing outside changes', async () => {
  const before = snapshot(fixture.outside);
  const sourceBefore = snapshot(fixture.source);
  for (const target of ['../outside/x.md', '/tmp/x.md', 'escape/x.md', 'escape/secret.md', 'a\u0000b.md']) {
    await refused('write_note', { path: target, content: 'x' }, /escapes|NUL/);
    await refused('create_note', { title: 'x', folder: target.replace(/\/?[^/]*$/, '') || '../..' }, /escapes|NUL|note path/);
  }
  await refused('write_note', { path: 'leak.md', content: 'overwrite' }, /escapes/);
  await refused('write_note', { path: '.git/hooks/pre-commit.md', content: 'x' }, /not a note path/);
  await refused('write_note', { path: 'notes.txt', content: 'x' }, /not a note path/);
  await refused('rename_note', { path: 'Home.md', newTitle: '../../outside/Home' }, /escapes/);
  await refused('delete_note', { path: 'escape/secret.md' }, /escapes/);
  await refused('delete_note', { path: 'leak.md' }, /escapes|not a note/);
  assert.deepEqual(snapshot(fixture.outside), before);
  assert.deepEqual(snapshot(fixture.source), sourceBefore);
  assert.equal(fs.readlinkSync(path.join(fixture.vault, 'leak.md')), path.join(fixture.outside, 'secret.md'));
});

test('create, write, rename with link rewrites, and delete into the trash', async () => {
  const created = await call(client, 'create_note', { title: ' Ideas ', folder: 'docs' });
  assert.deepEqual(created, { path: 'docs/Ideas.md', title: 'Ideas' });
  assert.equal(fs.readFileSync(path.join(fixture.vault, 'docs/Ideas.md'), 'utf8'), '# Ideas\n\n');
  await refused('create_note', { title: 'Ideas', folder: 'docs' }, /already exists/);

  const written = await call(client, 'write_note', { path: 'new/deeper/Note.md', content: 'é [[Ideas]]\n' });
  assert.equal(written.bytes, 13);
  assert.equal(fs.readFileSync(path.join(fixture.vault, 'new/deeper/Note.md'), 'utf8'), 'é [[Ideas]]\n');
  const leftovers = fs.readdirSync(path.join(fixture.vault, 'new/deeper')).filter((name) => name.endsWith('.tmp'));
  assert.deepEqual(leftovers, []);

  const renamed = await call(client, 'rename_note', { path: 'Plan.md', newTitle: 'Roadmap' });
  assert.deepEqual(renamed.path, 'Roadmap.md');
  assert.deepEqual(renamed.rewritten.sort(), ['Home.md', 'docs/Design.md']);
  assert.match(fs.readFileSync(path.join(fixture.vault, 'Home.md'), 'utf8'), /\[\[Roadmap\]\]/);
  await refused('rename_note', { path: 'Home.md', newTitle: 'Roadmap' }, /already exists/);
  await refused('rename_note', { path: 'Nothing.md', newTitle: 'X' }, /does not exist/);
  await refused('rename_note', { path: 'Home.md', newTitle: '   ' }, /empty/);

  const deleted = await call(client, 'delete_note', { path: 'docs/Ideas.md' });
  assert.ok(!fs.existsSync(path.join(fixture.vault, 'docs/Ideas.md')));
  assert.match(deleted.trashedTo, /^\.velloran\/trash\/[^/]+\/docs\/Ideas\.md$/);
  assert.equal(fs.readFileSync(path.join(fixture.vault, deleted.trashedTo), 'utf8'), '# Ideas\n\n');
  await refused('delete_note', { path: 'docs/Ideas.md' }, /does not exist/);
  const listed = await call(client, 'list_notes');
  assert.ok(!listed.items.some((note) => note.path.startsWith('.velloran')));
});

test('a note edit makes the graph stale; rebuild_graph makes it fresh again', async () => {
  await call(client, 'rebuild_graph');
  assert.equal((await call(client, 'graph_stats')).stale, false);
  await new Promise((resolve) => setTimeout(resolve, 20));
  await call(client, 'write_note', { path: 'Home.md', content: '# Home\n\nEdited.\n' });
  assert.equal((await call(client, 'graph_stats')).stale, true);
  await call(client, 'rebuild_graph');
  assert.equal((await call(client, 'graph_stats')).stale, false);
  fs.renameSync(path.join(fixture.vault, 'Home.md'), path.join(fixture.vault, 'House.md'));
  assert.equal((await call(client, 'graph_stats')).stale, true, 'a rename outside the server keeps file times but changes the notes');
});
