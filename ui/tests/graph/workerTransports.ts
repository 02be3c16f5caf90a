import { build } from 'esbuild';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { serveGraphQueries, type GraphQueryAnswer, type GraphQueryScope } from '../../src/workers/graphQueryProtocol';
import { GraphQueryClient, type GraphQueryClientOptions, type GraphWorkerHandle } from '../../src/workers/graphQueryClient';
import type { GraphQueryRequest } from '../../src/workers/graphQueryProtocol';

/**
 * A worker in the same thread that runs the real query service. Messages are copied with the
 * structured clone algorithm and delivered on later turns, as between a page and its worker.
 */
export class InProcessWorker implements GraphWorkerHandle {
  onmessage: GraphWorkerHandle['onmessage'] = null;
  onerror: GraphWorkerHandle['onerror'] = null;
  terminated = false;
  private listener: ((event: { data: unknown }) => void) | null = null;

  constructor() {
    const scope: GraphQueryScope = {
      postMessage: (answer) => this.deliver(() => this.onmessage?.({ data: structuredClone(answer) })),
      addEventListener: (_type, listener) => {
        this.listener = listener;
      },
    };
    serveGraphQueries(scope);
  }

  postMessage(message: unknown): void {
    const copy = structuredClone(message);
    this.deliver(() => this.listener?.({ data: copy }));
  }

  terminate(): void {
    this.terminated = true;
  }

  /** Reports an uncaught error of the worker, as a browser's error event would. */
  crash(message?: string): void {
    this.onerror?.({ message });
  }

  private deliver(step: () => void): void {
    setTimeout(() => {
      if (!this.terminated) step();
    }, 0);
  }
}

const WORKER_ENTRY = fileURLToPath(new URL('../../src/workers/graphQuery.worker.ts', import.meta.url));

// Gives the bundled worker entry the `self` of a dedicated worker on top of Node's parent port.
const SELF_ADAPTER = `
import { parentPort as __port } from 'node:worker_threads';
globalThis.self = {
  postMessage: (message) => __port.postMessage(message),
  addEventListener: (_type, listener) => __port.on('message', (data) => listener({ data })),
};
`;

/** Bundles the real worker entry once so Node's worker threads can run it. */
export async function bundleWorkerEntry(): Promise<{ file: string; cleanup: () => void }> {
  const folder = mkdtempSync(join(tmpdir(), 'velloran-graph-worker-'));
  const file = join(folder, 'graphQuery.worker.mjs');
  await build({
    entryPoints: [WORKER_ENTRY],
    bundle: true,
    format: 'esm',
    platform: 'neutral',
    outfile: file,
    banner: { js: SELF_ADAPTER },
    logLevel: 'silent',
  });
  return { file, cleanup: () => rmSync(folder, { recursive: true, force: true }) };
}

/** A Node worker thread running the bundled worker entry, seen through the client's handle. */
export function threadWorker(file: string): GraphWorkerHandle & { thread: Worker } {
  const thread = new Worker(file);
  const handle: GraphWorkerHandle & { thread: Worker } = {
    thread,
    onmessage: null,
    onerror: null,
    postMessage: (message) => thread.postMessage(message),
    terminate: () => void thread.terminate(),
  };
  thread.on('message', (data: GraphQueryAnswer) => handle.onmessage?.({ data }));
  thread.on('error', (error) => handle.onerror?.({ message: error.message }));
  return handle;
}

/** A client over in-process workers that records each message posted to them, as `describe` tells it. */
export function recordingClient(
  describe: (message: GraphQueryRequest) => string,
  options: Pick<GraphQueryClientOptions, 'pause' | 'partSize'> = {},
) {
  const posted: string[] = [];
  const workers: InProcessWorker[] = [];
  const client = new GraphQueryClient({
    startWorker: () => {
      const worker = new InProcessWorker();
      const post = worker.postMessage.bind(worker);
      worker.postMessage = (message: GraphQueryRequest) => {
        posted.push(describe(message));
        post(message);
      };
      return workers[workers.push(worker) - 1];
    },
    canStartWorkers: () => true,
    ...options,
  });
  return { client, posted, workers };
}
