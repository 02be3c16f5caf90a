import type { SourceIndexAnswer, SourceIndexRequest } from './sourceIndexProtocol';

/** The parts of a worker a run uses; a browser `Worker` has them all. */
export interface SourceIndexWorkerHandle {
  postMessage(message: SourceIndexRequest): void;
  terminate(): void;
  onmessage: ((event: { data: SourceIndexAnswer }) => void) | null;
  onerror: ((event: { message?: string }) => void) | null;
}

/** Starts a new source index worker. */
export type StartSourceIndexWorker = () => SourceIndexWorkerHandle;

/** The page's own worker, bundled as a module. */
export const startSourceIndexWorker: StartSourceIndexWorker = () =>
  new Worker(new URL('./sourceIndex.worker.ts', import.meta.url), { type: 'module' }) as unknown as SourceIndexWorkerHandle;

/** Why a run's answer was rejected. */
export class SourceIndexFailure extends Error {
  constructor(
    message: string,
    /** The run was ended by its owner rather than failing on its own. */
    readonly cancelled = false,
  ) {
    super(message);
  }
}

/** One function-indexing run on its own worker. */
export interface SourceIndexRun {
  /** The worker's answer; rejects with a `SourceIndexFailure` when the worker fails or the run is cancelled. */
  readonly answer: Promise<SourceIndexAnswer>;
  /** Ends the worker; a late answer is never delivered. */
  cancel(): void;
}

/**
 * Starts a worker, sends it the request and ends it once it has answered or failed. Answers
 * with another id are not this run's and are ignored.
 */
export function runSourceIndex(startWorker: StartSourceIndexWorker, request: SourceIndexRequest): SourceIndexRun {
  let worker: SourceIndexWorkerHandle | null = null;
  let settle: { resolve: (answer: SourceIndexAnswer) => void; reject: (error: SourceIndexFailure) => void };
  const answer = new Promise<SourceIndexAnswer>((resolve, reject) => {
    settle = { resolve, reject };
  });
  const stop = () => {
    const running = worker;
    worker = null;
    try {
      running?.terminate();
    } catch {
      // The worker is forgotten either way.
    }
  };
  try {
    worker = startWorker();
    worker.onmessage = (event) => {
      if (worker === null || event.data?.id !== request.id) return;
      stop();
      settle.resolve(event.data);
    };
    worker.onerror = (event) => {
      if (worker === null) return;
      stop();
      settle.reject(new SourceIndexFailure(event?.message || 'source index worker error'));
    };
    worker.postMessage(request);
  } catch (error) {
    stop();
    settle!.reject(new SourceIndexFailure(error instanceof Error ? error.message : String(error)));
  }
  return {
    answer,
    cancel: () => {
      if (worker === null) return;
      stop();
      settle.reject(new SourceIndexFailure('source index run cancelled', true));
    },
  };
}
