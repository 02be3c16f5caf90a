import { computeGraphView, type GraphViewRequest, type GraphViewResult, type IndexedGraph, type KnowledgeGraph } from '../graph';
import { timeTask } from '../graph/taskTiming';
import { sharedGraphQueryClient } from './graphQueryClient';

/** The worker side of a view computation, as the coordinator needs it. */
export interface GraphViewWorker {
  readonly available: boolean;
  setGraph(graph: KnowledgeGraph): Promise<unknown>;
  computeView(request: GraphViewRequest): Promise<GraphViewResult>;
}

export interface GraphViewCoordinatorOptions {
  /** The worker client, asked for only when a graph is large enough. */
  client?: () => GraphViewWorker;
  /** Diagnostic log line, followed by the error. */
  log: (message: string, error: unknown) => void;
  /** Told when the view shown changes after `recompute` returned (a worker answer or a fallback). */
  onView?: (view: GraphViewResult) => void;
  workerThreshold?: number;
}

export const WORKER_NODE_THRESHOLD = 800;

export const WORKER_FALLBACK_MESSAGE = 'Graph worker view failed; using main-thread fallback';

/**
 * Decides which view is shown. Small graphs are computed on the UI thread. Large ones go to the
 * worker, and the worker's answer is applied only when it belongs to the latest recomputation;
 * an applied answer stays shown until the next applied answer or a fallback. While one is shown
 * the UI thread computes nothing: at 20,000 notes a view costs it more than a frame, and its
 * result would not be shown anyway. Only the first view of a large graph, before any answer,
 * and the fallback after a worker failure are computed on the UI thread.
 */
export class GraphViewCoordinator {
  private sequence = 0;
  private applied: GraphViewResult | null = null;
  private mainThread: GraphViewResult | null = null;
  private readonly client: () => GraphViewWorker;

  constructor(private readonly options: GraphViewCoordinatorOptions) {
    this.client = options.client ?? sharedGraphQueryClient;
  }

  /** The view shown: the last applied worker answer while there is one, else the UI-thread result. */
  get view(): GraphViewResult | null {
    return this.applied ?? this.mainThread;
  }

  /** Recomputes after a change of the merged graph or the request; returns the view shown now. */
  recompute(graph: IndexedGraph, request: GraphViewRequest): GraphViewResult {
    const sequence = ++this.sequence;
    this.mainThread = null;
    const client = graph.nodes.length >= (this.options.workerThreshold ?? WORKER_NODE_THRESHOLD) ? this.client() : null;
    if (client?.available) void this.askWorker(client, sequence, graph, request);
    else this.applied = null;
    if (this.applied) return this.applied;
    this.mainThread = timeTask('page-view', () => computeGraphView(graph, request));
    return this.mainThread;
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
