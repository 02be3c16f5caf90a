import type { GraphViewRequest, GraphViewResult, KnowledgeGraph } from '../graph';
import { diffGraph, patchSize } from './graphPatch';
import type { GraphQueryAnswer, GraphQueryRequest } from './graphQueryProtocol';
import { decodeView } from './viewByPosition';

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
  /** Lets the page run (input, frames) between the parts of a large graph. */
  pause?: () => Promise<void>;
  /**
   * Nodes plus edges per part; a graph of at most this many goes as one "setGraph", and a change
   * of at most this many as one "patchGraph".
   */
  partSize?: number;
}

type Counts = { nodes: number; edges: number };

/**
 * Nodes plus edges copied into the worker per message. Copying costs a few microseconds per item
 * on the page's thread, so a part stays within about a frame; a 20,000-note graph takes twenty.
 */
export const GRAPH_PART_SIZE = 4000;

const SUPERSEDED = 'graph transfer superseded by a newer graph';

/**
 * Graphs kept to read views told by position. A view is asked of the graph just stored; only
 * graphs posted after it, before the view is computed, push it out, and a few edits never do.
 */
const RECENT_GRAPHS = 4;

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
   * The graph the worker holds, once it said so. Copying a large graph into the worker costs the
   * page's thread hundreds of milliseconds at 20,000 notes, so a graph the worker already holds
   * is not sent again: a click, a filter or a depth change then costs only the request.
   */
  private held: KnowledgeGraph | null = null;
  /** The graph on its way to the worker; a call for the same graph waits for it. */
  private transfer: { graph: KnowledgeGraph; done: Promise<Counts> } | null = null;
  /** Counts transfers; one that is no longer the latest stops sending parts. */
  private transfers = 0;
  /**
   * The graph the worker will hold once it has handled every message posted so far, and its
   * version; null while that is unknown (parts under way, a refused message, a new worker). A
   * newer graph goes as the change from this one: after an edit of a 20,000-note vault that is
   * a handful of nodes and edges instead of the whole graph.
   */
  private sent: { graph: KnowledgeGraph; version: number } | null = null;
  private versions = 0;
  /** The last few graphs posted, by version: a view told by position is read against its graph. */
  private readonly recent = new Map<number, KnowledgeGraph>();

  private readonly startWorker: () => GraphWorkerHandle;
  private readonly canStartWorkers: () => boolean;
  private readonly pause: () => Promise<void>;
  private readonly partSize: number;

  constructor(options: GraphQueryClientOptions = {}) {
    this.startWorker = options.startWorker ?? startModuleWorker;
    this.canStartWorkers = options.canStartWorkers ?? (() => typeof Worker !== 'undefined');
    this.pause = options.pause ?? (() => new Promise((resolve) => setTimeout(resolve, 0)));
    this.partSize = Math.max(1, options.partSize ?? GRAPH_PART_SIZE);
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

  /**
   * Replaces the worker's graph; answers the counts it stored. A large graph goes in parts with
   * the page free in between; a newer graph sent meanwhile makes this call fail as superseded.
   */
  async setGraph(graph: KnowledgeGraph): Promise<Counts> {
    if (graph === this.held && this.worker) return { nodes: graph.nodes.length, edges: graph.edges.length };
    if (this.transfer?.graph === graph) return this.transfer.done;
    const done = this.send(graph, ++this.transfers);
    this.transfer = { graph, done };
    try {
      const counts = await done;
      this.held = graph;
      return counts;
    } finally {
      if (this.transfer?.done === done) this.transfer = null;
    }
  }

  private async send(graph: KnowledgeGraph, transfer: number): Promise<Counts> {
    // Until this graph is stored the worker holds an older one, or, after a failure, any.
    this.held = null;
    const base = this.worker ? this.sent : null;
    if (base) {
      const patch = diffGraph(base.graph, graph);
      if (patchSize(patch) <= this.partSize) {
        try {
          return counted(await this.post({ type: 'patchGraph', base: base.version, ...patch }, graph));
        } catch (error) {
          // The worker kept its graph; unless a newer one is on its way, this one goes whole.
          if (transfer !== this.transfers) throw error;
        }
      }
    }
    return counted(await this.sendWhole(graph, transfer));
  }

  private async sendWhole(graph: KnowledgeGraph, transfer: number): Promise<GraphQueryAnswer> {
    const { nodes, edges } = graph;
    if (nodes.length + edges.length <= this.partSize) return this.post({ type: 'setGraph', graph }, graph);
    this.sent = null;
    for (let start = 0; start < nodes.length + edges.length; start += this.partSize) {
      if (start > 0) await this.pause();
      if (transfer !== this.transfers) throw new Error(SUPERSEDED);
      const end = start + this.partSize;
      const part = { nodes: nodes.slice(start, end), edges: edges.slice(Math.max(0, start - nodes.length), Math.max(0, end - nodes.length)) };
      this.ensureWorker().postMessage({ id: this.nextId++, type: 'graphPart', first: start === 0, ...part });
    }
    return this.post({ type: 'commitGraph' }, graph);
  }

  /**
   * Posts a message that stores `graph` as a new version; the worker handles messages in order,
   * so later changes are told from this graph at once. A refusal makes the worker's graph unknown.
   */
  private async post(
    message: { type: 'setGraph'; graph: KnowledgeGraph } | { type: 'commitGraph' } | ({ type: 'patchGraph'; base: number } & ReturnType<typeof diffGraph>),
    graph: KnowledgeGraph,
  ): Promise<GraphQueryAnswer> {
    const version = ++this.versions;
    const answer = this.request({ ...message, id: this.nextId++, version } as GraphQueryRequest);
    this.sent = { graph, version };
    this.recent.set(version, graph);
    if (this.recent.size > RECENT_GRAPHS) this.recent.delete(this.recent.keys().next().value!);
    try {
      return await answer;
    } catch (error) {
      if (this.sent?.version === version) this.sent = null;
      throw error;
    }
  }

  /** Computes a view on the worker's graph. */
  async computeView(request: GraphViewRequest): Promise<GraphViewResult> {
    const answer = await this.request({ id: this.nextId++, type: 'computeView', request });
    if (answer.type === 'view') return answer.result;
    if (answer.type !== 'viewByPosition') return unexpected(answer);
    const graph = this.recent.get(answer.version);
    if (!graph) throw new Error(`graph view of version ${answer.version}, which the page no longer knows`);
    return decodeView(answer.view, graph);
  }

  /** Fails every waiting request and stops the worker; a later request starts a new one. */
  dispose(): void {
    // A graph still on its way in parts stops here instead of starting a new worker for the rest.
    this.transfers += 1;
    this.transfer = null;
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
    this.sent = null;
    this.recent.clear();
    try {
      worker?.terminate();
    } catch {
      // The worker is forgotten either way; a failing terminate changes nothing for the client.
    }
  }
}

function counted(answer: GraphQueryAnswer): Counts {
  return answer.type === 'graphSet' ? { nodes: answer.nodes, edges: answer.edges } : unexpected(answer);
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
