import { describe, expect, it } from 'vitest';
import { computeGraphView, IndexedGraph, type GraphViewRequest, type GraphViewResult } from '../../src/graph';
import { GraphQueryClient } from '../../src/workers/graphQueryClient';
import { GraphViewCoordinator, WORKER_LINGER_MS, type GraphViewCoordinatorOptions, type GraphViewWorker } from '../../src/workers/graphViewCoordinator';
import { GLOBAL, graph } from './fixtures';
import { InProcessWorker } from './workerTransports';

const FALLBACK = 'Graph worker view failed; using main-thread fallback';
const large = graph(Array.from({ length: 400 }, (_, i) => `note:a${i}>note:b${i}`).join(' '));
const small = graph('note:a>note:b');

interface Deferred<T> {
  resolve: (value: T) => void;
  reject: (error: Error) => void;
}

/** A worker whose answers the test hands out one by one. */
class ScriptedWorker implements GraphViewWorker {
  available = true;
  readonly setGraphs: Deferred<unknown>[] = [];
  readonly views: { request: GraphViewRequest; answer: Deferred<GraphViewResult> }[] = [];

  setGraph(): Promise<unknown> {
    return new Promise((resolve, reject) => this.setGraphs.push({ resolve, reject }));
  }

  computeView(request: GraphViewRequest): Promise<GraphViewResult> {
    return new Promise((resolve, reject) => this.views.push({ request, answer: { resolve, reject } }));
  }
}

/** A view result the worker could not have produced on the UI thread, to tell them apart. */
const workerView = (graphQuery: string): GraphViewResult => ({ ...computeGraphView(small, GLOBAL), hubs: [], overflowByNodeId: { [graphQuery]: 1 } });

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function setup(worker: GraphViewWorker = new ScriptedWorker(), options: Partial<GraphViewCoordinatorOptions> = {}) {
  const logs: [string, unknown][] = [];
  const shown: GraphViewResult[] = [];
  let clientsAsked = 0;
  const coordinator = new GraphViewCoordinator({
    client: () => {
      clientsAsked += 1;
      return worker;
    },
    log: (message, error) => logs.push([message, error]),
    onView: (view) => shown.push(view),
    ...options,
  });
  return { coordinator, logs, shown, worker: worker as ScriptedWorker, clientsAsked: () => clientsAsked };
}

const request = (graphQuery = '') => ({ ...GLOBAL, graphQuery });

describe('GraphViewCoordinator', () => {
  it('computes small graphs on the UI thread only', () => {
    const { coordinator, clientsAsked } = setup();
    expect(coordinator.recompute(small, GLOBAL)).toEqual(computeGraphView(small, GLOBAL));
    expect(clientsAsked()).toBe(0);
  });

  it('applies the worker’s answer for the latest recomputation of a graph of 800 nodes', async () => {
    const { coordinator, shown, worker } = setup();
    expect(large.nodes).toHaveLength(800);
    const first = coordinator.recompute(large, request());
    expect(first).toEqual(computeGraphView(large, request()));
    worker.setGraphs[0].resolve({});
    await settle();
    const answer = workerView('q');
    worker.views[0].answer.resolve(answer);
    await settle();
    expect(shown).toEqual([answer]);
    expect(coordinator.view).toBe(answer);
  });

  it('drops answers of superseded recomputations', async () => {
    const { coordinator, shown, worker } = setup();
    coordinator.recompute(large, request('one'));
    coordinator.recompute(large, request('two'));
    worker.setGraphs[1].resolve({});
    worker.setGraphs[0].resolve({});
    await settle();
    expect(worker.views.map((v) => v.request.graphQuery)).toEqual(['two']);
    worker.views[0].answer.resolve(workerView('two'));
    await settle();
    expect(shown.map((v) => Object.keys(v.overflowByNodeId))).toEqual([['two']]);
  });

  it('keeps an applied answer shown until the next one replaces it, computing nothing on the UI thread meanwhile unless the worker fails', async () => {
    const { coordinator, worker, shown } = setup();
    coordinator.recompute(large, request('one'));
    worker.setGraphs[0].resolve({});
    await settle();
    const applied = workerView('one');
    worker.views[0].answer.resolve(applied);
    await settle();
    // A graph whose index counts its readers: every view computation reads it.
    let reads = 0;
    const edited = new (class extends IndexedGraph {
      override get index() {
        reads += 1;
        return super.index;
      }
    })(large.nodes, large.edges);
    expect(coordinator.recompute(edited, request('two'))).toBe(applied);
    expect(reads).toBe(0);
    worker.setGraphs[1].reject(new Error('lost'));
    await settle();
    expect(reads).toBeGreaterThan(0);
    expect(shown.at(-1)).toEqual(computeGraphView(large, request('two')));
  });

  it.each([
    ['setGraph', (w: ScriptedWorker) => w.setGraphs[0].reject(new Error('lost'))],
    [
      'computeView',
      async (w: ScriptedWorker) => {
        w.setGraphs[0].resolve({});
        await settle();
        w.views[0].answer.reject(new Error('lost'));
      },
    ],
  ])('falls back to the UI-thread view when %s fails for the latest recomputation', async (_step, fail) => {
    const { coordinator, logs, shown, worker } = setup();
    const uiThread = coordinator.recompute(large, request());
    await fail(worker);
    await settle();
    expect(logs).toEqual([[FALLBACK, new Error('lost')]]);
    expect(shown).toEqual([uiThread]);
    expect(coordinator.view).toBe(uiThread);
  });

  it('logs nothing when a superseded recomputation fails', async () => {
    const { coordinator, logs, worker } = setup();
    coordinator.recompute(large, request('one'));
    coordinator.recompute(large, request('two'));
    worker.setGraphs[0].reject(new Error('lost'));
    await settle();
    expect(logs).toEqual([]);
  });

  it.each([
    ['the graph falls below 800 nodes', (w: ScriptedWorker) => w, small],
    ['the client becomes unavailable', (w: ScriptedWorker) => Object.assign(w, { available: false }), large],
  ] as const)('drops the applied answer when %s', async (_name, change, next: IndexedGraph) => {
    const { coordinator, worker } = setup();
    coordinator.recompute(large, request());
    worker.setGraphs[0].resolve({});
    await settle();
    worker.views[0].answer.resolve(workerView('old'));
    await settle();
    change(worker);
    expect(coordinator.recompute(next, request('new'))).toEqual(computeGraphView(next, request('new')));
  });

  it('shows the real worker’s view through the client, then falls back after a crash', async () => {
    const workers: InProcessWorker[] = [];
    const client = new GraphQueryClient({
      startWorker: () => workers[workers.push(new InProcessWorker()) - 1],
      canStartWorkers: () => true,
    });
    const { coordinator, logs, shown } = setup(client);
    const uiThread = coordinator.recompute(large, request('a1'));
    while (shown.length === 0) await settle();
    expect(shown[0]).toEqual(uiThread);
    expect(shown[0]).not.toBe(uiThread);

    // The applied answer stays shown while the next recomputation is on its way.
    expect(coordinator.recompute(large, request('b2'))).toBe(shown[0]);
    workers[0].crash('worker died');
    while (shown.length === 1) await settle();
    // The worker already held this graph, so only the request was still to go: it finds no worker.
    expect(logs.map(([message, error]) => [message, (error as Error).message])).toEqual([[FALLBACK, 'graph worker unavailable']]);
    expect(shown[1]).toEqual(computeGraphView(large, request('b2')));
    expect(coordinator.view).toBe(shown[1]);
    expect(client.available).toBe(false);
  });

  describe('with the panel closed', () => {
    const local = { ...GLOBAL, graphMode: 'local' as const, activeNodeId: 'note:a0' };
    const closed = { panelOpen: false };

    // A local view with the panel closed is a small neighbourhood the page computes in a few
    // milliseconds; the worker's copy of the graph would cost memory for nothing.
    it.each([
      ['a local view', local, closed, {}, 0],
      ['a local view with the panel open', local, { panelOpen: true }, {}, 1],
      ['a whole-graph view', GLOBAL, closed, {}, 1],
      ['a local view without an active note', { ...local, activeNodeId: null }, closed, {}, 1],
      ['a local view of a graph too large for the page', local, closed, { pageLocalViewLimit: 800 }, 1],
    ] as const)('%s of 800 nodes asks the worker %i times', (_name, asked, shown, options, times) => {
      const { coordinator, clientsAsked } = setup(new ScriptedWorker(), options);
      expect(coordinator.recompute(large, asked, shown)).toEqual(computeGraphView(large, asked));
      expect(clientsAsked()).toBe(times);
    });

    /** A clock whose timers the test fires. */
    function manualClock() {
      const timers = new Map<number, () => void>();
      let next = 0;
      return {
        timers,
        setTimer: (callback: () => void, ms: number) => {
          expect(ms).toBe(WORKER_LINGER_MS);
          timers.set(++next, callback);
          return next;
        },
        clearTimer: (handle: unknown) => void timers.delete(handle as number),
        fire: () => [...timers.values()].forEach((callback) => callback()),
      };
    }

    it('lets the worker go a while after views stop needing it, unless one needs it again first', () => {
      const clock = manualClock();
      const worker = Object.assign(new ScriptedWorker(), { disposed: 0, dispose: () => void (worker.disposed += 1) });
      const { coordinator } = setup(worker, { clock });
      coordinator.recompute(large, local, closed);
      expect(clock.timers.size).toBe(0);
      coordinator.recompute(large, local, { panelOpen: true });
      coordinator.recompute(large, local, closed);
      expect(clock.timers.size).toBe(1);
      coordinator.recompute(large, GLOBAL, closed);
      expect(clock.timers.size).toBe(0);
      coordinator.recompute(large, local, closed);
      coordinator.recompute(large, local, closed);
      expect(clock.timers.size).toBe(1);
      clock.fire();
      expect(worker.disposed).toBe(1);
      coordinator.recompute(large, local, closed);
      expect(clock.timers.size).toBe(1);
    });
  });
});
