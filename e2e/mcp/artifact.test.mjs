// The artifact rebuild_graph writes has the same nodes, links and chunks as the one the app's
// own graph modules build from the native listing and walk of the same vault and source root.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { HeadlessClient } from '../lib/headless.mjs';
import { call, connect, makeFixture } from '../lib/mcp.mjs';
import { loadGraphCore } from '../../bench/lib/typescript.mjs';

/** Node ids, link ids and chunk paths of the artifact in a vault's .velloran folder. */
function readArtifact(vault) {
  const dot = path.join(vault, '.velloran');
  const manifest = JSON.parse(fs.readFileSync(path.join(dot, 'graph.json'), 'utf8'));
  const chunks = manifest.graph.chunks.map((chunk) => chunk.path);
  const nodes = [];
  const links = [];
  for (const chunk of chunks) {
    const body = JSON.parse(fs.readFileSync(path.join(dot, chunk), 'utf8'));
    nodes.push(...body.nodes.map((node) => node.id));
    links.push(...body.links.map((link) => link.id));
  }
  return { chunks, nodes, links, stats: manifest.stats };
}

test('rebuild_graph matches the artifact of the app modules for the same notes and root', async () => {
  const fixture = makeFixture({ links: false });
  const client = await connect({ VELLORAN_VAULT_DIR: fixture.vault, VELLORAN_PROJECT_DIR: fixture.source });
  const headless = new HeadlessClient();
  try {
    const graph = await loadGraphCore();
    const records = await headless.invoke('list_notes', { vault: fixture.vault });
    const index = await headless.invoke('index_source_root', { root: fixture.source, includeContent: true, ignoreGitignore: false });
    const notes = records.map((record) => graph.noteFromRecord(record));
    const merged = graph.mergeGraphs(graph.buildNoteGraph(notes), graph.buildSourceGraph(index.files, index.root, notes));
    const expected = graph.buildGraphArtifact({ generatedAt: 0, vaultPath: fixture.vault, sourceRoot: index.root, sourceGit: index.git, graph: merged });
    const expectedNodes = expected.chunks.flatMap((chunk) => JSON.parse(chunk.content).nodes.map((node) => node.id));
    const expectedLinks = expected.chunks.flatMap((chunk) => JSON.parse(chunk.content).links.map((link) => link.id));

    await call(client, 'rebuild_graph');
    const written = readArtifact(fixture.vault);
    assert.ok(expectedNodes.some((id) => id.startsWith('symbol:')), 'the root yields symbols');
    assert.deepEqual(written.nodes, expectedNodes);
    assert.deepEqual(written.links, expectedLinks);
    assert.deepEqual(written.chunks, expected.chunks.map((chunk) => chunk.path));
    assert.deepEqual(written.stats, JSON.parse(expected.manifest).stats);
  } finally {
    await headless.close();
    await client.close();
    fixture.cleanup();
  }
});
