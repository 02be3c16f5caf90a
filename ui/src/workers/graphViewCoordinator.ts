import { computeGraphView, type GraphViewRequest, type GraphViewResult, type IndexedGraph, type KnowledgeGraph } from '../graph';
import { timeTask } from '../graph/taskTiming';
import type { Clock } from '../workspace/clock';
import { sharedGraphQueryClient } from './graphQueryClient';

/** The worker side of a view computation, as the coordinator needs it. */
export interface GraphViewWorker {
  readonly available: boolean;
  setGraph(graph: KnowledgeGraph): Promise<unknown>;
  computeView(request: GraphViewRequest): Promise<GraphViewResult>;
  /** Stops the worker and frees its copy of the graph; the next call starts another. */
  dispose?(): void;
}

export interface GraphViewCoordinatorOptions {
  /** The worker client, asked for only when a graph is large enough. */
  client?: () => GraphViewWorker;
  /** Diagnostic log line, followed by the error. */
  log: (message: string, error: unknown) => void;
  /** Told when the view shown changes after `recompute` returned (a worker answer or a fallback). */
  onView?: (view: GraphViewResult) => void;
  workerThreshold?: number;
  pageLocalViewLimit?: number;
  /** Timers to let the worker go once views no longer need it; without them it stays once started. */
  clock?: Pick<Clock, 'setTimer' | 'clearTimer'>;
}

export const WORKER_NODE_THRESHOLD = 800;

/**
 * Nodes from which even a local view goes to the worker with the panel closed: building the
 * neighbourhood's walk over a graph this large holds the page for more than a frame.
 */
export const PAGE_LOCAL_VIEW_LIMIT = 40000;

/** How long a worker no view needs is kept, in case the panel opens again soon. */
export const WORKER_LINGER_MS = 30000;

/** Where the view is wanted: the panel shows it, or only the status bar and the inspector count it. */
export interface ViewShown {
  panelOpen: boolean;
}

export const WORKER_FALLBACK_MESSAGE = 'Graph worker view failed; using main-thread fallback';

/**
 * Decides which view is shown. Small graphs are computed on the UI thread. Large ones go to the
 * worker, and the worker's answer is applied only when it belongs to the latest recomputation;
 * an applied answer stays shown until the next applied answer or a fallback. While one is shown
 * the UI thread computes nothing: at 20,000 notes a view costs it more than a frame, and its
 * result would not be shown anyway. Only the first view of a large graph, before any answer,
 * and the fallback after a worker failure are computed on the UI thread.
 *
 * With the panel closed, a local view (the active note's neighbourhood, only counted by the
 * status bar and the inspector) is computed on the UI thread too, unless the graph is very
 * large: the worker's copy of a 20,000-note graph costs about as much memory as the page's own,
 * to spare the page a few milliseconds per change. A worker no view needs is let go after a while.
 */
export class GraphViewCoordinator {
  private sequence = 0;
  private applied: GraphViewResult | null = null;
  private mainThread: GraphViewResult | null = null;
  private readonly client: () => GraphViewWorker;
  /** The worker client once a view went to it, until it is let go. */
  private used: GraphViewWorker | null = null;
  private lingering: unknown = null;

  constructor(private readonly options: GraphViewCoordinatorOptions) {
    this.client = options.client ?? sharedGraphQueryClient;
  }

  /** The view shown: the last applied worker answer while there is one, else the UI-thread result. */
  get view(): GraphViewResult | null {
    return this.applied ?? this.mainThread;
  }

  /** Recomputes after a change of the merged graph or the request; returns the view shown now. */
  recompute(graph: IndexedGraph, request: GraphViewRequest, shown: ViewShown = { panelOpen: true }): GraphViewResult {
    const sequence = ++this.sequence;
    this.mainThread = null;
    const client = this.wantsWorker(graph, request, shown) ? this.client() : null;
    if (client?.available) {
      this.keep(client);
      void this.askWorker(client, sequence, graph, request);
    } else {
      this.applied = null;
      this.letGo();
    }
    if (this.applied) return this.applied;
    this.mainThread = timeTask('page-view', () => computeGraphView(graph, request));
    return this.mainThread;
  }

  /** Stops the timer that would let the worker go (the owner is going away). */
  dispose(): void {
    this.stopLingering();
  }

  private wantsWorker(graph: IndexedGraph, request: GraphViewRequest, { panelOpen }: ViewShown): boolean {
    const nodes = graph.nodes.length;
    if (nodes < (this.options.workerThreshold ?? WORKER_NODE_THRESHOLD)) return false;
    const local = request.graphMode === 'local' && !!request.activeNodeId;
    return panelOpen || !local || nodes >= (this.options.pageLocalViewLimit ?? PAGE_LOCAL_VIEW_LIMIT);
  }

  private keep(client: GraphViewWorker): void {
    this.used = client;
    this.stopLingering();
  }

  private stopLingering(): void {
    if (this.lingering !== null) this.options.clock?.clearTimer(this.lingering);
    this.lingering = null;
  }

  /** Lets the worker go once no view has needed it for a while. */
  private letGo(): void {
    const { clock } = this.options;
    if (!this.used || !clock || this.lingering !== null) return;
    this.lingering = clock.setTimer(() => {
      this.lingering = null;
      this.used?.dispose?.();
      this.used = null;
    }, WORKER_LINGER_MS);
  }

  private async askWorker(
    client: GraphViewWorker,
    sequence: number,
    graph: IndexedGraph,
    request: GraphViewRequest,
  ): Promise<void> {
    const isLatest = () => sequence === this.sequence;
    let result: GraphViewResult;
    try {
      // Sending the graph works out its change from the last one sent, on the page.
      const sent = timeTask('worker-send', () => client.setGraph(graph));
      await sent;
      if (!isLatest()) return;
      result = await timeTask('worker-ask', () => client.computeView(request));
    } catch (error) {
      if (!isLatest()) return;
      timeTask('fallback-view', () => {
        this.options.log(WORKER_FALLBACK_MESSAGE, error);
        this.applied = null;
        this.mainThread ??= computeGraphView(graph, request);
        this.options.onView?.(this.mainThread);
      });
      return;
    }
    if (!isLatest()) return;
    timeTask('worker-answer', () => {
      this.applied = result;
      this.options.onView?.(result);
    });
  }
}
