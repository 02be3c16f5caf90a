import { computeGraphView, emptyGraph, indexed, type GraphViewRequest, type GraphViewResult, type KnowledgeGraph } from '../graph';
import { applyGraphPatch, type GraphPatch } from './graphPatch';
import { encodeView, graphPositions, type GraphPositions, type ViewByPosition } from './viewByPosition';

/**
 * Messages the UI thread sends to the graph query worker. A large graph travels as parts
 * ("graphPart", no answer; the first one starts over) and becomes the stored graph with
 * "commitGraph", which answers like "setGraph": copying it into the worker in one message would
 * hold the page for the whole copy. After an edit, "patchGraph" sends only what changed from
 * the stored graph with version `base`; the worker refuses it when it holds another version.
 * Every stored graph gets the `version` its message names (a new worker holds version 0).
 */
export type GraphQueryRequest =
  | { id: number; type: 'setGraph'; version?: number; graph: KnowledgeGraph }
  | { id: number; type: 'graphPart'; first: boolean; nodes: KnowledgeGraph['nodes']; edges: KnowledgeGraph['edges'] }
  | { id: number; type: 'commitGraph'; version?: number }
  | ({ id: number; type: 'patchGraph'; base: number; version: number } & GraphPatch)
  | { id: number; type: 'computeView'; request: GraphViewRequest };

/**
 * Answers of the graph query worker; "error" replaces the answer when handling throws. A view of
 * a graph stored with a version goes by position in that version ("viewByPosition"), unless some
 * object of it is not the graph's own.
 */
export type GraphQueryAnswer =
  | { id: number; type: 'graphSet'; nodes: number; edges: number }
  | { id: number; type: 'view'; result: GraphViewResult }
  | { id: number; type: 'viewByPosition'; version: number; view: ViewByPosition }
  | { id: number; type: 'error'; message: string };

/** The side of a worker the query service talks to (a dedicated worker's global scope). */
export interface GraphQueryScope {
  postMessage(answer: GraphQueryAnswer): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
}

/**
 * The worker's message handler. It keeps only the last graph it was sent (whole or committed
 * from parts) and answers each message as it comes; a message of an unknown type, and a part,
 * gets no answer.
 */
export function createGraphQueryHandler(): (message: unknown) => GraphQueryAnswer | null {
  // Indexed once when it is stored; every view asked of it shares the index.
  let graph = emptyGraph();
  let version = 0;
  // Where the stored graph's objects stand, found when its first view is told by position.
  let positions: GraphPositions | null = null;
  // The graph being received in parts; "broken" once a part was lost, until the next first part.
  let staged: { nodes: KnowledgeGraph['nodes'][number][]; edges: KnowledgeGraph['edges'][number][] } | 'broken' | null = null;
  const stored = (id: number, next: KnowledgeGraph, nextVersion: unknown): GraphQueryAnswer => {
    const answer: GraphQueryAnswer = { id, type: 'graphSet', nodes: next.nodes.length, edges: next.edges.length };
    graph = indexed(next);
    version = typeof nextVersion === 'number' ? nextVersion : 0;
    positions = null;
    return answer;
  };
  return (message) => {
    const { id, type } = (message ?? {}) as { id?: unknown; type?: unknown };
    const answerId = typeof id === 'number' ? id : -1;
    try {
      if (type === 'setGraph') {
        staged = null;
        const { graph: next, version: nextVersion } = message as { graph: KnowledgeGraph; version?: unknown };
        return stored(answerId, next, nextVersion);
      }
      if (type === 'graphPart') {
        const part = message as { first?: unknown; nodes: KnowledgeGraph['nodes']; edges: KnowledgeGraph['edges'] };
        if (part.first === true) staged = { nodes: [], edges: [] };
        if (staged === null || staged === 'broken') {
          staged = 'broken';
          return null;
        }
        for (const node of part.nodes) staged.nodes.push(node);
        for (const edge of part.edges) staged.edges.push(edge);
        return null;
      }
      if (type === 'commitGraph') {
        if (staged === null || staged === 'broken') throw new Error('no complete graph to commit');
        const next = staged;
        staged = null;
        return stored(answerId, next, (message as { version?: unknown }).version);
      }
      if (type === 'patchGraph') {
        const patch = message as GraphPatch & { base: unknown; version: unknown };
        if (patch.base !== version) throw new Error(`graph patch for version ${String(patch.base)}, the worker holds ${version}`);
        return stored(answerId, applyGraphPatch(graph, patch), patch.version);
      }
      if (type === 'computeView') {
        const result = computeGraphView(graph, (message as { request: GraphViewRequest }).request);
        if (version === 0) return { id: answerId, type: 'view', result };
        positions ??= graphPositions(graph);
        const view = encodeView(result, positions);
        return view ? { id: answerId, type: 'viewByPosition', version, view } : { id: answerId, type: 'view', result };
      }
      return null;
    } catch (error) {
      // A part that could not be read leaves nothing to commit, never a graph with pieces missing.
      if (type === 'graphPart') staged = 'broken';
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
