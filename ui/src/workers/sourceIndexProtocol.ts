import { buildSourceGraph, countSymbolNodes, type KnowledgeGraph, type Note, type SourceFileRecord } from '../graph';

/** The one message the source index worker takes: a function run's records with contents. */
export interface SourceIndexRequest {
  /** The function run's generation number, echoed in the answer. */
  id: number;
  root: string;
  files: SourceFileRecord[];
  notes: Note[];
}

/** The worker's one answer: the complete source graph and its number of symbol nodes. */
export interface SourceIndexAnswer {
  id: number;
  graph: KnowledgeGraph;
  symbols: number;
}

/** The side of a worker the service talks to (a dedicated worker's global scope). */
export interface SourceIndexScope {
  postMessage(answer: SourceIndexAnswer): void;
  addEventListener(type: 'message', listener: (event: { data: SourceIndexRequest }) => void): void;
}

/** Builds the source graph of one request; throws when the build does. */
export function indexSourceFiles(request: SourceIndexRequest): SourceIndexAnswer {
  const graph = buildSourceGraph(request.files, request.root, request.notes);
  return { id: request.id, graph, symbols: countSymbolNodes(graph) };
}

/**
 * Serves requests on a worker scope. Nothing is kept between messages, and a failing build is
 * left uncaught: it reaches the page as the worker's error event, which ends the run.
 */
export function serveSourceIndex(scope: SourceIndexScope): void {
  scope.addEventListener('message', (event) => scope.postMessage(indexSourceFiles(event.data)));
}
