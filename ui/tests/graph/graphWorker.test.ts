import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildNoteGraph, computeGraphView, type KnowledgeGraph } from '../../src/graph';
import { GraphQueryClient, type GraphQueryClientOptions, type GraphWorkerHandle } from '../../src/workers/graphQueryClient';
import { createGraphQueryHandler, type GraphQueryRequest } from '../../src/workers/graphQueryProtocol';
import { GLOBAL, note } from './fixtures';
import { bundleWorkerEntry, InProcessWorker, recordingClient as recordingWith, threadWorker } from './workerTransports';

const notes = buildNoteGraph([note('a.md', '[[b]] #x'), note('b.md', '[[c]]'), note('c.md')]);

function inProcessClient() {
  const workers: InProcessWorker[] = [];
  const client = new GraphQueryClient({
    startWorker: () => {
      const worker = new InProcessWorker();
      workers.push(worker);
      return worker;
    },
    canStartWorkers: () => true,
  });
  return { client, workers };
}

/** A client over in-process workers that records each message posted to them. */
function recordingClient(options: Pick<GraphQueryClientOptions, 'pause' | 'partSize'> = {}) {
  return recordingWith(describeMessage, options);
}

function describeMessage(message: GraphQueryRequest): string {
  if (message.type === 'setGraph') return `set ${message.graph.nodes?.length}`;
  if (message.type === 'graphPart') return `part ${message.first ? 'first ' : ''}${message.nodes.length}+${message.edges.length}`;
  if (message.type === 'patchGraph') return `patch ${message.nodes.middle.length}+${message.edges.middle.length}`;
  return message.type;
}

describe('graph query handler', () => {
  it.each([
    [{ id: 1, type: 'ping' }],
    [{ id: 2 }],
    [null],
  ])('gives no answer to %j', (message) => {
    expect(createGraphQueryHandler()(message)).toBeNull();
  });

  it('answers a view of an empty graph before any graph is set', () => {
    const answer = createGraphQueryHandler()({ id: 4, type: 'computeView', request: GLOBAL });
    expect(answer).toMatchObject({ id: 4, type: 'view', result: { drawStats: { nodes: 0 } } });
  });

  it('answers "error" instead when handling throws, and keeps the previous graph', () => {
    const handle = createGraphQueryHandler();
    handle({ id: 1, type: 'setGraph', graph: notes });
    expect(handle({ id: 2, type: 'setGraph', graph: null })).toMatchObject({ id: 2, type: 'error' });
    expect(handle({ id: 3, type: 'computeView', request: GLOBAL })).toMatchObject({ result: { drawStats: { nodes: 4 } } });
  });
});

describe('a graph sent in parts', () => {
  const seven = buildNoteGraph([note('a.md', '[[b]] [[c]]'), note('b.md', '[[c]]'), note('c.md', '[[a]]')]);

  /** A client whose parts hold `size` items, recording what it posts and when it pauses. */
  function partedClient(size: number) {
    const recorded = recordingClient({ partSize: size, pause: async () => void recorded.posted.push('pause') });
    return recorded;
  }

  it('stores the whole graph once committed, the page free between parts', async () => {
    expect([seven.nodes.length, seven.edges.length]).toEqual([3, 4]);
    const { client, posted } = partedClient(3);
    await expect(client.setGraph(seven)).resolves.toEqual({ nodes: 3, edges: 4 });
    await expect(client.computeView(GLOBAL)).resolves.toEqual(computeGraphView(seven, GLOBAL));
    expect(posted).toEqual(['part first 3+0', 'pause', 'part 0+3', 'pause', 'part 0+1', 'commitGraph', 'computeView']);
  });

  it('gives way to a newer graph, and shares one transfer between callers of the same graph', async () => {
    const { client, posted } = partedClient(2);
    const first = client.setGraph(seven);
    const again = client.setGraph(seven);
    await Promise.resolve();
    const newer = client.setGraph(notes);
    await expect(first).rejects.toThrow('superseded');
    await expect(again).rejects.toThrow('superseded');
    await expect(newer).resolves.toEqual({ nodes: 4, edges: 3 });
    await expect(client.computeView(GLOBAL)).resolves.toEqual(computeGraphView(notes, GLOBAL));
    expect(posted.filter((p) => p.startsWith('part first'))).toHaveLength(2);
  });

  it('stops a graph on its way in parts when disposed, without starting a worker for the rest', async () => {
    const { client, posted, workers } = partedClient(2);
    const sending = client.setGraph(seven);
    await Promise.resolve();
    client.dispose();
    const postedBefore = [...posted];
    await expect(sending).rejects.toThrow('superseded');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(postedBefore.filter((p) => p.startsWith('part'))).not.toHaveLength(4);
    expect(posted).toEqual(postedBefore);
    expect(workers.map((worker) => worker.terminated)).toEqual([true]);
  });

  it('never commits a graph with a part missing', () => {
    const handle = createGraphQueryHandler();
    handle({ id: 1, type: 'setGraph', graph: notes });
    const part = (id: number, first: boolean, nodes: unknown) => handle({ id, type: 'graphPart', first, nodes, edges: [] });
    // A part that cannot be read, then the rest: the commit is refused and the old graph stays.
    expect(part(2, true, seven.nodes)).toBeNull();
    expect(part(3, false, null)).toMatchObject({ id: 3, type: 'error' });
    expect(part(4, false, seven.nodes)).toBeNull();
    expect(handle({ id: 5, type: 'commitGraph' })).toMatchObject({ id: 5, type: 'error', message: 'no complete graph to commit' });
    // Parts that do not begin with a first one are refused the same way.
    expect(part(6, false, seven.nodes)).toBeNull();
    expect(handle({ id: 7, type: 'commitGraph' })).toMatchObject({ type: 'error' });
    expect(handle({ id: 8, type: 'computeView', request: GLOBAL })).toMatchObject({ result: { drawStats: { nodes: 4 } } });
    // A first part starts over.
    part(9, true, seven.nodes);
    expect(handle({ id: 10, type: 'commitGraph' })).toEqual({ id: 10, type: 'graphSet', nodes: 3, edges: 0 });
  });
});

describe('GraphQueryClient with the query service in process', () => {
  it('stores the graph, then computes views on it', async () => {
    const { client } = inProcessClient();
    await expect(client.setGraph(notes)).resolves.toEqual({ nodes: 4, edges: 3 });
    const request = { ...GLOBAL, graphQuery: 'a' };
    await expect(client.computeView(request)).resolves.toEqual(computeGraphView(notes, request));
    expect(client.nextId).toBe(3);
    expect(client.pending.size).toBe(0);
  });

  it('matches answers to requests by id, whatever their order', async () => {
    const posted: { id: number; type: string }[] = [];
    const handle: GraphWorkerHandle = { onmessage: null, onerror: null, postMessage: (m) => void posted.push(m), terminate: () => {} };
    const client = new GraphQueryClient({ startWorker: () => handle, canStartWorkers: () => true });
    const first = client.setGraph(notes);
    const second = client.setGraph({ nodes: [], edges: [] });
    expect(posted.map((m) => [m.id, m.type])).toEqual([
      [1, 'setGraph'],
      [2, 'patchGraph'],
    ]);
    handle.onmessage?.({ data: { id: 2, type: 'graphSet', nodes: 0, edges: 0 } });
    handle.onmessage?.({ data: { id: 99, type: 'graphSet', nodes: 5, edges: 5 } });
    handle.onmessage?.({ data: { id: 1, type: 'graphSet', nodes: 4, edges: 3 } });
    expect(await Promise.all([first, second])).toEqual([
      { nodes: 4, edges: 3 },
      { nodes: 0, edges: 0 },
    ]);
  });

  it('fails a request whose handling throws with the worker’s message, and stays available', async () => {
    const { client } = inProcessClient();
    await expect(client.setGraph(null as unknown as KnowledgeGraph)).rejects.toThrow(/null/);
    expect(client.available).toBe(true);
  });

  it.each([
    ['with its message', 'boom', 'boom'],
    ['without a message', undefined, 'graph worker error'],
  ])('fails every waiting request on a worker error event %s and stays unavailable', async (_name, message, expected) => {
    const { client, workers } = inProcessClient();
    const waiting = [client.setGraph(notes), client.computeView(GLOBAL)];
    workers[0].crash(message);
    for (const request of waiting) await expect(request).rejects.toThrow(expected);
    expect(client).toMatchObject({ failed: true, worker: null, available: false });
    expect(client.pending.size).toBe(0);
    expect(workers[0].terminated).toBe(true);
    await expect(client.computeView(GLOBAL)).rejects.toThrow('graph worker unavailable');
    expect(workers).toHaveLength(1);
  });

  it('copies a graph into the worker only when the worker does not hold it already', async () => {
    const { client, posted, workers } = recordingClient();
    const other = buildNoteGraph([note('z.md')]);
    for (const graph of [notes, notes, other, notes]) {
      await client.setGraph(graph);
      await expect(client.computeView(GLOBAL)).resolves.toEqual(computeGraphView(graph, GLOBAL));
    }
    // A graph after the first goes as its change from the one the worker holds.
    expect(posted).toEqual(['set 4', 'computeView', 'computeView', 'patch 1+0', 'computeView', 'patch 4+3', 'computeView']);
    // A graph the worker refused is sent again; so is every graph after a new worker starts.
    const broken = { nodes: [{ id: 'x', build: () => 1 }], edges: [] } as unknown as KnowledgeGraph;
    await expect(client.setGraph(broken)).rejects.toThrow();
    await expect(client.setGraph(broken)).rejects.toThrow();
    client.dispose();
    await client.setGraph(notes);
    expect(workers).toHaveLength(2);
    expect(posted.slice(7)).toEqual(['patch 1+0', 'set 1', 'set 1', 'set 4']);
  });

  it('fails waiting requests on dispose and starts a new worker afterwards', async () => {
    const { client, workers } = inProcessClient();
    const waiting = client.setGraph(notes);
    client.dispose();
    await expect(waiting).rejects.toThrow('graph worker disposed');
    expect(workers[0].terminated).toBe(true);
    await expect(client.setGraph(notes)).resolves.toEqual({ nodes: 4, edges: 3 });
    expect(workers).toHaveLength(2);
  });

  it('becomes unavailable when the worker cannot start', async () => {
    const client = new GraphQueryClient({
      startWorker: () => {
        throw new Error('blocked by policy');
      },
      canStartWorkers: () => true,
    });
    await expect(client.setGraph(notes)).rejects.toThrow('blocked by policy');
    expect(client.available).toBe(false);
    expect(() => client.ensureWorker()).toThrow('graph worker unavailable');
  });

  it('forgets a request whose message cannot be posted', async () => {
    const { client } = inProcessClient();
    const uncloneable = { nodes: [{ id: 'x', build: () => 1 }], edges: [] } as unknown as KnowledgeGraph;
    await expect(client.setGraph(uncloneable)).rejects.toThrow();
    expect(client.pending.size).toBe(0);
    expect(client.available).toBe(true);
  });

  it('is unavailable where the platform cannot start workers', () => {
    const client = new GraphQueryClient({ canStartWorkers: () => false });
    expect(client.available).toBe(false);
  });

  it('ignores terminate failures when the worker reports an error', async () => {
    const handle: GraphWorkerHandle = {
      onmessage: null,
      onerror: null,
      postMessage: () => {},
      terminate: () => {
        throw new Error('already gone');
      },
    };
    const client = new GraphQueryClient({ startWorker: () => handle, canStartWorkers: () => true });
    const waiting = client.setGraph(notes);
    handle.onerror?.({ message: 'crashed' });
    await expect(waiting).rejects.toThrow('crashed');
    expect(client.worker).toBeNull();
  });
});

describe('GraphQueryClient with the real worker entry in a worker thread', () => {
  let bundle: Awaited<ReturnType<typeof bundleWorkerEntry>>;
  beforeAll(async () => {
    bundle = await bundleWorkerEntry();
  });
  afterAll(() => bundle?.cleanup());

  it('answers setGraph and computeView', async () => {
    const client = new GraphQueryClient({ startWorker: () => threadWorker(bundle.file), canStartWorkers: () => true });
    try {
      await expect(client.setGraph(notes)).resolves.toEqual({ nodes: 4, edges: 3 });
      const request = { ...GLOBAL, pathSourceId: 'note:a.md', pathTargetId: 'note:c.md' };
      const view = await client.computeView(request);
      expect(view).toEqual(computeGraphView(notes, request));
      expect(view.path?.edges).toHaveLength(2);
    } finally {
      client.dispose();
    }
  });
});
