import type { GraphViewRequest, GraphViewResult, KnowledgeGraph } from '../graph';
import type { GraphQueryAnswer, GraphQueryRequest } from './graphQueryProtocol';

/** The parts of a worker the client uses; a browser `Worker` has them all. */
export interface GraphWorkerHandle {
  postMessage(message: GraphQueryRequest): void;
  terminate(): void;
  onmessage: ((event: { data: GraphQueryAnswer }) => void) | null;
  onerror: ((event: { message?: string }) => void) | null;
}

export interface GraphQueryClientOptions {
  startWorker?: () => GraphWorkerHandle;
  canStartWorkers?: () => boolean;
}

interface PendingRequest {
  resolve: (answer: GraphQueryAnswer) => void;
  reject: (error: Error) => void;
}

function startModuleWorker(): GraphWorkerHandle {
  return new Worker(new URL('./graphQuery.worker.ts', import.meta.url), {
    type: 'module',
  }) as unknown as GraphWorkerHandle;
}

/**
 * Talks to the graph query worker. Requests carry increasing ids and answers are matched by id;
 * once the worker reports an error the client fails every waiting request and stays unavailable.
 */
export class GraphQueryClient {
  worker: GraphWorkerHandle | null = null;
  nextId = 1;
  readonly pending = new Map<number, PendingRequest>();
  failed = false;
  /**
   * The graph the worker holds once it has handled every message sent so far. Copying a large
   * graph into the worker blocks the page for as long as the copy takes (hundreds of milliseconds
   * at 20,000 notes), so a graph the worker already holds is not sent again: a click, a filter
   * or a depth change then costs only the request.
   */
  private held: KnowledgeGraph | null = null;

  private readonly startWorker: () => GraphWorkerHandle;
  private readonly canStartWorkers: () => boolean;

  constructor(options: GraphQueryClientOptions = {}) {
    this.startWorker = options.startWorker ?? startModuleWorker;
    this.canStartWorkers = options.canStartWorkers ?? (() => typeof Worker !== 'undefined');
  }

  get available(): boolean {
    return !this.failed && this.canStartWorkers();
  }

  /** The running worker, started on first use. */
  ensureWorker(): GraphWorkerHandle {
    if (this.failed) throw new Error('graph worker unavailable');
    if (this.worker) return this.worker;
    try {
      const worker = this.startWorker();
      worker.onmessage = (event) => this.settle(event.data);
      worker.onerror = (event) => this.fail(event?.message || 'graph worker error');
      this.worker = worker;
      return worker;
    } catch (error) {
      this.failed = true;
      throw error;
    }
  }

  /** Posts a message and waits for the answer with its id. */
  request(message: GraphQueryRequest): Promise<GraphQueryAnswer> {
    return new Promise((resolve, reject) => {
      const worker = this.ensureWorker();
      this.pending.set(message.id, { resolve, reject });
      try {
        worker.postMessage(message);
      } catch (error) {
        this.pending.delete(message.id);
        reject(error);
      }
    });
  }

  /** Replaces the worker's graph; answers the counts it stored. */
  async setGraph(graph: KnowledgeGraph): Promise<{ nodes: number; edges: number }> {
    if (graph === this.held && this.worker) return { nodes: graph.nodes.length, edges: graph.edges.length };
    this.held = graph;
    try {
      const answer = await this.request({ id: this.nextId++, type: 'setGraph', graph });
      return answer.type === 'graphSet' ? { nodes: answer.nodes, edges: answer.edges } : unexpected(answer);
    } catch (error) {
      // The worker kept some earlier graph (or none): the next call sends this one again.
      if (this.held === graph) this.held = null;
      throw error;
    }
  }

  /** Computes a view on the worker's graph. */
  async computeView(request: GraphViewRequest): Promise<GraphViewResult> {
    const answer = await this.request({ id: this.nextId++, type: 'computeView', request });
    return answer.type === 'view' ? answer.result : unexpected(answer);
  }

  /** Fails every waiting request and stops the worker; a later request starts a new one. */
  dispose(): void {
    this.rejectAll('graph worker disposed');
    this.stopWorker();
  }

  private settle(answer: GraphQueryAnswer): void {
    const waiting = this.pending.get(answer.id);
    if (!waiting) return;
    this.pending.delete(answer.id);
    if (answer.type === 'error') waiting.reject(new Error(answer.message));
    else waiting.resolve(answer);
  }

  private fail(message: string): void {
    this.failed = true;
    this.rejectAll(message);
    this.stopWorker();
  }

  private rejectAll(message: string): void {
    const waiting = [...this.pending.values()];
    this.pending.clear();
    for (const request of waiting) request.reject(new Error(message));
  }

  private stopWorker(): void {
    const worker = this.worker;
    this.worker = null;
    this.held = null;
    try {
      worker?.terminate();
    } catch {
      // The worker is forgotten either way; a failing terminate changes nothing for the client.
    }
  }
}

function unexpected(answer: GraphQueryAnswer): never {
  throw new Error(`unexpected graph worker answer "${answer.type}"`);
}

let shared: GraphQueryClient | null = null;

/** The UI layer's one graph query client, created on first use. */
export function sharedGraphQueryClient(): GraphQueryClient {
  shared ??= new GraphQueryClient();
  return shared;
}
