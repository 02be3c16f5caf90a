import { describe, expect, it } from 'vitest';
import { computeGraphView, indexed, type KnowledgeGraph } from '../../src/graph';
import type { GraphQueryClient } from '../../src/workers/graphQueryClient';
import { applyListPatch, diffList } from '../../src/workers/graphPatch';
import { createGraphQueryHandler, type GraphQueryRequest } from '../../src/workers/graphQueryProtocol';
import { edge, GLOBAL, node } from './fixtures';
import { recordingClient as recordingWith } from './workerTransports';

// One set of node and edge objects: the graphs below share them the way a rebuild after an edit
// keeps the objects of whatever the edit left alone.
const a = node('note:a');
const b = node('note:b');
const c = node('note:c');
const tagX = node('tag:x');
const ab = edge('note:a>note:b');
const bc = edge('note:b>note:c');
const ax = edge('note:a>tag:x|tagged_with');
const base: KnowledgeGraph = { nodes: [a, b, c, tagX], edges: [ab, bc, ax] };

const tagY = node('tag:y');
const changes: [string, KnowledgeGraph, string][] = [
  ['a node added at the end', { nodes: [a, b, c, tagX, node('note:d')], edges: [ab, bc, ax] }, 'patch 1+0'],
  ['a node added between others', { nodes: [a, node('note:d'), b, c, tagX], edges: [ab, bc, ax] }, 'patch 1+0'],
  ['a node removed with its edges', { nodes: [a, c, tagX], edges: [ax] }, 'patch 0+0'],
  ['a node renamed', { nodes: [a, { ...b, label: 'b renamed' }, c, tagX], edges: [ab, bc, ax] }, 'patch 1+0'],
  ['an edge added', { nodes: base.nodes, edges: [ab, edge('note:c>note:a'), bc, ax] }, 'patch 0+1'],
  ['an edge removed', { nodes: base.nodes, edges: [ab, ax] }, 'patch 0+0'],
  ['a tag changed', { nodes: [a, b, c, tagY], edges: [ab, bc, edge('note:a>tag:y|tagged_with')] }, 'patch 1+1'],
  ['every object new', { nodes: base.nodes.map((n) => ({ ...n })), edges: base.edges.map((e) => ({ ...e })) }, 'patch 4+3'],
  ['everything removed', { nodes: [], edges: [] }, 'patch 0+0'],
];

/** A client over in-process workers that records each message posted to them; parts go without pauses. */
function recordingClient(partSize?: number) {
  return recordingWith(describeMessage, { partSize, pause: async () => {} });
}

function describeMessage(message: GraphQueryRequest): string {
  if (message.type === 'setGraph') return `set ${message.graph.nodes.length}+${message.graph.edges.length}`;
  if (message.type === 'patchGraph') return `patch ${message.nodes.middle.length}+${message.edges.middle.length}`;
  if (message.type === 'graphPart') return `part${message.first ? ' first' : ''}`;
  return message.type;
}

/** The view of the worker's graph equals the view of `graph` sent whole. */
async function expectWorkerHolds(client: GraphQueryClient, graph: KnowledgeGraph) {
  await expect(client.computeView(GLOBAL)).resolves.toEqual(computeGraphView(indexed(graph), GLOBAL));
}

describe('a graph sent as its change from the one the worker holds', () => {
  it.each(changes)('%s: the worker holds what a whole send gives', async (_name, next, message) => {
    const { client, posted } = recordingClient();
    await client.setGraph(base);
    await expect(client.setGraph(next)).resolves.toEqual({ nodes: next.nodes.length, edges: next.edges.length });
    await expectWorkerHolds(client, next);
    expect(posted).toEqual(['set 4+3', message, 'computeView']);
  });

  it('tells a change from a change still on its way, in the order posted', async () => {
    const { client, posted } = recordingClient();
    await client.setGraph(base);
    const [first, second] = [changes[0][1], changes[6][1]];
    const both = [client.setGraph(first), client.setGraph(second)];
    await Promise.all(both);
    await expectWorkerHolds(client, second);
    // The second change goes from the first one, not from the graph the worker had confirmed.
    expect(posted).toEqual(['set 4+3', 'patch 1+0', 'patch 1+1', 'computeView']);
  });

  it('sends a change larger than a part as a whole graph, in parts', async () => {
    const { client, posted } = recordingClient(3);
    await client.setGraph(base);
    const next = changes[7][1];
    await client.setGraph(next);
    await expectWorkerHolds(client, next);
    expect(posted.slice(posted.indexOf('commitGraph') + 1)).toEqual(['part first', 'part', 'part', 'commitGraph', 'computeView']);
  });

  it('after a superseded transfer, sends the newer graph whole', async () => {
    const { client, posted } = recordingClient(3);
    const large: KnowledgeGraph = { nodes: [...base.nodes, node('note:e'), node('note:f')], edges: base.edges };
    const superseded = client.setGraph(large);
    await Promise.resolve();
    const newer = changes[3][1];
    const done = client.setGraph(newer);
    await expect(superseded).rejects.toThrow('superseded');
    await done;
    await expectWorkerHolds(client, newer);
    // The worker never stored the superseded graph: nothing can be told as a change from it.
    expect(posted.filter((p) => p.startsWith('patch'))).toEqual([]);
  });

  it('sends a whole graph to a worker started again after the last one failed', async () => {
    const { client, posted, workers } = recordingClient();
    await client.setGraph(base);
    client.dispose();
    const next = changes[0][1];
    await client.setGraph(next);
    await expectWorkerHolds(client, next);
    expect(workers).toHaveLength(2);
    expect(posted).toEqual(['set 4+3', 'set 5+3', 'computeView']);
  });

  it('sends the graph whole when the worker refuses a change', async () => {
    const { client, posted, workers } = recordingClient();
    await client.setGraph(base);
    // Another graph reaches the worker behind the client's back: its version is no longer the one the client knows.
    workers[0].postMessage({ id: 999, type: 'setGraph', version: 77, graph: { nodes: [a], edges: [] } });
    const next = changes[4][1];
    await client.setGraph(next);
    await expectWorkerHolds(client, next);
    expect(posted).toEqual(['set 4+3', 'set 1+0', 'patch 0+1', 'set 4+4', 'computeView']);
  });
});

describe('the worker applying a change', () => {
  it('refuses a change told from another version and keeps its graph', () => {
    const handle = createGraphQueryHandler();
    handle({ id: 1, type: 'setGraph', version: 3, graph: base });
    const patch = { nodes: { head: 0, tail: 0, middle: [] }, edges: { head: 0, tail: 0, middle: [] } };
    expect(handle({ id: 2, type: 'patchGraph', base: 2, version: 4, ...patch })).toMatchObject({ id: 2, type: 'error' });
    expect(handle({ id: 3, type: 'computeView', request: GLOBAL })).toMatchObject({ type: 'viewByPosition', version: 3, view: { drawStats: { nodes: 4 } } });
    expect(handle({ id: 4, type: 'patchGraph', base: 3, version: 4, ...patch })).toEqual({ id: 4, type: 'graphSet', nodes: 0, edges: 0 });
  });

  it.each([
    [{ head: 3, tail: 2, middle: [] }],
    [{ head: -1, tail: 0, middle: [] }],
    [{ head: 0, tail: 0, middle: null }],
  ])('refuses a list change that does not fit the list: %j', (patch) => {
    expect(() => applyListPatch([1, 2, 3], patch as never)).toThrow('does not fit');
  });

  it.each([
    [[1, 2, 3], [1, 2, 3]],
    [[1, 2, 3], [1, 9, 3]],
    [[1, 2, 3], [3]],
    [[], [4, 5]],
    [[1, 1, 1], [1, 1]],
  ])('rebuilds %j → %j from the change', (before, after) => {
    expect(applyListPatch(before, diffList(before, after))).toEqual(after);
  });
});

describe('a view told by position in the graph both sides hold', () => {
  const withPath = { ...GLOBAL, pathSourceId: 'note:a', pathTargetId: 'note:c' };
  it.each([
    ['the whole graph', GLOBAL],
    ['a path and a hidden community', { ...withPath, hiddenCommunities: ['x'] }],
    ['a local view', { ...GLOBAL, graphMode: 'local' as const, activeNodeId: 'note:b' }],
    ['a search that finds nothing', { ...GLOBAL, graphQuery: 'zzz' }],
  ])('%s: the page reads the same view, made of its own objects', async (_name, request) => {
    const { client, posted } = recordingClient();
    await client.setGraph(base);
    const view = await client.computeView(request);
    expect(view).toEqual(computeGraphView(indexed(base), request));
    for (const item of [...view.draw.nodes, ...view.filtered.nodes, ...view.hubs, ...(view.path?.nodes ?? [])]) expect(base.nodes).toContain(item);
    for (const item of [...view.draw.edges, ...(view.path?.edges ?? [])]) expect(base.edges).toContain(item);
    expect(posted).toEqual(['set 4+3', 'computeView']);
  });

  it('is told as objects when a graph was stored without a version', () => {
    const handle = createGraphQueryHandler();
    handle({ id: 1, type: 'setGraph', graph: base });
    expect(handle({ id: 2, type: 'computeView', request: GLOBAL })).toMatchObject({ type: 'view', result: { drawStats: { nodes: 4 } } });
  });

  it('fails when the page no longer knows the graph it was told against; a newer view never does', async () => {
    const { client } = recordingClient();
    await client.setGraph(base);
    // The view is asked of the first graph; several newer graphs are posted before it comes back.
    const stale = client.computeView(GLOBAL);
    const later = changes.slice(0, 5).map(([, graph]) => graph);
    const stored = later.map((graph) => client.setGraph(graph));
    await expect(stale).rejects.toThrow('no longer knows');
    await Promise.all(stored);
    await expectWorkerHolds(client, later[4]);
  });
});
