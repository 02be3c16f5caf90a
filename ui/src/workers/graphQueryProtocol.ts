import { computeGraphView, emptyGraph, indexed, type GraphViewRequest, type GraphViewResult, type KnowledgeGraph } from '../graph';

/** Messages the UI thread sends to the graph query worker. */
export type GraphQueryRequest =
  | { id: number; type: 'setGraph'; graph: KnowledgeGraph }
  | { id: number; type: 'computeView'; request: GraphViewRequest };

/** Answers of the graph query worker; "error" replaces the answer when handling throws. */
export type GraphQueryAnswer =
  | { id: number; type: 'graphSet'; nodes: number; edges: number }
  | { id: number; type: 'view'; result: GraphViewResult }
  | { id: number; type: 'error'; message: string };

/** The side of a worker the query service talks to (a dedicated worker's global scope). */
export interface GraphQueryScope {
  postMessage(answer: GraphQueryAnswer): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
}

/**
 * The worker's message handler. It keeps only the last graph it was sent and answers each
 * message as it comes; a message of an unknown type gets no answer.
 */
export function createGraphQueryHandler(): (message: unknown) => GraphQueryAnswer | null {
  // Indexed once when it arrives; every view asked of it shares the index.
  let graph = emptyGraph();
  return (message) => {
    const { id, type } = (message ?? {}) as { id?: unknown; type?: unknown };
    const answerId = typeof id === 'number' ? id : -1;
    try {
      if (type === 'setGraph') {
        const next = (message as { graph: KnowledgeGraph }).graph;
        const answer: GraphQueryAnswer = { id: answerId, type: 'graphSet', nodes: next.nodes.length, edges: next.edges.length };
        graph = indexed(next);
        return answer;
      }
      if (type === 'computeView') {
        return { id: answerId, type: 'view', result: computeGraphView(graph, (message as { request: GraphViewRequest }).request) };
      }
      return null;
    } catch (error) {
      return { id: answerId, type: 'error', message: error instanceof Error ? error.message : String(error) };
    }
  };
}

/** Serves graph queries on a worker scope. */
export function serveGraphQueries(scope: GraphQueryScope): void {
  const handle = createGraphQueryHandler();
  scope.addEventListener('message', (event) => {
    const answer = handle(event.data);
    if (answer) scope.postMessage(answer);
  });
}
