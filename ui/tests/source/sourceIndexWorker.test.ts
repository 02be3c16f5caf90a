import { build } from 'esbuild';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  runSourceIndex,
  SourceIndexFailure,
  type SourceIndexWorkerHandle,
} from '../../src/workers/sourceIndexClient';
import { indexSourceFiles, type SourceIndexRequest } from '../../src/workers/sourceIndexProtocol';
import { file, lines, note } from './fixtures';

const request: SourceIndexRequest = {
  id: 7,
  root: '/r',
  files: [file('src/a.tsx', lines('export function App() {}', 'export const Card = memo(() => null)', 'type T = 1')), file('README.md', '# App')],
  notes: [note('App')],
};

describe('source index message', () => {
  it('answers the run id, the graph and its number of symbol and component nodes', () => {
    const answer = indexSourceFiles(request);
    expect(answer.id).toBe(7);
    expect(answer.symbols).toBe(3);
    expect(answer.graph.edges.some((edge) => edge.type === 'documents' && edge.target === 'note:App.md')).toBe(true);
  });
});

/** A worker handle whose side the test plays. */
class ScriptedWorker implements SourceIndexWorkerHandle {
  onmessage: SourceIndexWorkerHandle['onmessage'] = null;
  onerror: SourceIndexWorkerHandle['onerror'] = null;
  posted: SourceIndexRequest[] = [];
  terminated = false;
  postMessage(message: SourceIndexRequest): void {
    this.posted.push(message);
  }
  terminate(): void {
    this.terminated = true;
  }
}

describe('runSourceIndex', () => {
  it('ignores answers of other runs and ends the worker after its own answer', async () => {
    const worker = new ScriptedWorker();
    const run = runSourceIndex(() => worker, request);
    expect(worker.posted).toEqual([request]);
    worker.onmessage?.({ data: { id: 6, graph: { nodes: [], edges: [] }, symbols: 1 } });
    expect(worker.terminated).toBe(false);
    worker.onmessage?.({ data: { id: 7, graph: { nodes: [], edges: [] }, symbols: 2 } });
    await expect(run.answer).resolves.toMatchObject({ id: 7, symbols: 2 });
    expect(worker.terminated).toBe(true);
  });

  it('rejects with the error event of the worker and ends it', async () => {
    const worker = new ScriptedWorker();
    const run = runSourceIndex(() => worker, request);
    worker.onerror?.({ message: 'boom' });
    await expect(run.answer).rejects.toEqual(new SourceIndexFailure('boom'));
    expect(worker.terminated).toBe(true);
  });

  it('rejects when no worker can be started', async () => {
    const run = runSourceIndex(() => {
      throw new Error('workers are off');
    }, request);
    await expect(run.answer).rejects.toThrow('workers are off');
  });

  it('ends the worker on cancel and never delivers a late answer', async () => {
    const worker = new ScriptedWorker();
    const run = runSourceIndex(() => worker, request);
    run.cancel();
    worker.onmessage?.({ data: { id: 7, graph: { nodes: [], edges: [] }, symbols: 2 } });
    await expect(run.answer).rejects.toMatchObject({ cancelled: true });
    expect(worker.terminated).toBe(true);
  });
});

// The real worker entry, bundled and run on a Node worker thread with a dedicated worker's `self`.
const ENTRY = fileURLToPath(new URL('../../src/workers/sourceIndex.worker.ts', import.meta.url));
const SELF_ADAPTER = `
import { parentPort as __port } from 'node:worker_threads';
globalThis.self = {
  postMessage: (message) => __port.postMessage(message),
  addEventListener: (_type, listener) => __port.on('message', (data) => listener({ data })),
};
`;

function threadWorker(entry: string): SourceIndexWorkerHandle {
  const thread = new Worker(entry);
  const handle: SourceIndexWorkerHandle = {
    onmessage: null,
    onerror: null,
    postMessage: (message) => thread.postMessage(message),
    terminate: () => void thread.terminate(),
  };
  thread.on('message', (data) => handle.onmessage?.({ data }));
  thread.on('error', (error) => handle.onerror?.({ message: error.message }));
  return handle;
}

describe('source index worker on a thread', () => {
  let folder = '';
  let entry = '';

  beforeAll(async () => {
    folder = mkdtempSync(join(tmpdir(), 'velloran-source-worker-'));
    entry = join(folder, 'sourceIndex.worker.mjs');
    await build({ entryPoints: [ENTRY], bundle: true, format: 'esm', platform: 'neutral', outfile: entry, banner: { js: SELF_ADAPTER }, logLevel: 'silent' });
  });

  afterAll(() => rmSync(folder, { recursive: true, force: true }));

  it('answers a copied request with the graph the builder makes', async () => {
    const answer = await runSourceIndex(() => threadWorker(entry), request).answer;
    expect(answer).toEqual(indexSourceFiles(request));
  });

  it('reports a build that throws as the worker error', async () => {
    const broken = { ...request, files: null } as unknown as SourceIndexRequest;
    await expect(runSourceIndex(() => threadWorker(entry), broken).answer).rejects.toBeInstanceOf(SourceIndexFailure);
  });
});
