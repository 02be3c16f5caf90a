import { describe, expect, it } from 'vitest';
import {
  buildNoteGraph,
  computeGraphView,
  localNeighbourhood,
  mergeGraphs,
  nodeDegrees,
  type GraphViewRequest,
  IndexedGraph,
  type KnowledgeGraph,
} from '../../src/graph';
import { edge, GLOBAL, graph, ids, node, note } from './fixtures';

// Views find edge ends through an index that the note graph builder, the merge and each
// narrowing step hand on. A copy of the lists has none and is indexed from the ids alone, so
// the two must always agree.
const copy = (whole: KnowledgeGraph): IndexedGraph => new IndexedGraph([...whole.nodes], [...whole.edges]);

const notes = [
  note('Plans/Road.md', 'See [[Idea]] and [[Gone]] #plan'),
  note('Idea.md', 'Back to [[Road]] #plan #idea'),
  note('Loose.md', 'Nothing linked'),
];
// Two files document a note that was deleted since the source graph was built.
const source = graph(
  'folder:>folder:src|contains folder:src>file:src/a.ts|contains folder:src>file:src/b.ts|contains ' +
    'file:src/a.ts>note:Idea.md|documents|inferred file:src/a.ts>note:Deleted.md|references ' +
    'file:src/b.ts>note:Deleted.md|references file:src/a.ts>file:src/b.ts|imports file:src/b.ts>package:left-pad|imports',
  [node('folder:', { path: '/repo' }), node('package:left-pad', { community: 11 })],
);
const sourceNodes = source.nodes.filter((item) => !item.id.startsWith('note:'));
const sourceGraph = new IndexedGraph(sourceNodes, source.edges);

const requests: [string, Partial<GraphViewRequest>][] = [
  ['the whole graph', {}],
  ['a capped view with expanded nodes', { shouldScale: true, expandedNodeIds: ['note:Idea.md', 'note:Deleted.md'] }],
  ['a query', { graphQuery: 'src' }],
  ['a node type and a hidden community', { graphNodeType: 'file', hiddenCommunities: ['3'] }],
  ['a local view', { graphMode: 'local', activeNodeId: 'file:src/a.ts', graphDepth: 2 }],
  ['a path across both graphs', { pathSourceId: 'note:Plans/Road.md', pathTargetId: 'package:left-pad' }],
];

describe('graph index', () => {
  it.each(requests)('gives the merged graph the view of its copy for %s', (_name, change) => {
    const request = { ...GLOBAL, ...change };
    const merged = mergeGraphs(buildNoteGraph(notes), sourceGraph);
    const view = computeGraphView(merged, request);
    expect(view).toEqual(computeGraphView(copy(merged), request));
    expect(view.drawDegrees).toEqual(nodeDegrees(copy(view.draw)));
    // Each part of a view carries the index its step handed on, which agrees with one made from the ids.
    for (const part of [view.filtered, view.visible, view.draw]) {
      if (!(part instanceof IndexedGraph)) throw new Error('a view part without its index');
      expect(computeGraphView(part, request)).toEqual(computeGraphView(copy(part), request));
    }
  });

  it.each([
    ['graphs that share an id', mergeGraphs(graph('note:a>note:b'), graph('note:b>note:c', [node('note:b', { label: 'other' })]))],
    ['notes that share an id', buildNoteGraph([note('a.md', '[[b]]'), note('b.md', '#t'), { ...note('a.md', '#u'), title: 'c' }])],
    ['a note id with ":"', buildNoteGraph([note('x:y.md', '[[z]] #t'), note('z.md', '[[x:y]]')])],
  ])('agrees with a copy for %s', (_name, whole) => {
    for (const change of requests.map(([, item]) => item)) {
      const request = { ...GLOBAL, ...change, pathSourceId: whole.nodes[0].id, pathTargetId: whole.nodes[whole.nodes.length - 1].id };
      const view = computeGraphView(whole, request);
      expect(view).toEqual(computeGraphView(copy(whole), request));
      expect(view.drawDegrees).toEqual(nodeDegrees(copy(view.draw)));
    }
  });

  it('keeps one index with its graph, and a copy for a worker or a file carries the lists only', () => {
    const merged = mergeGraphs(buildNoteGraph(notes), sourceGraph);
    computeGraphView(merged, { ...GLOBAL, pathSourceId: 'note:Plans/Road.md', pathTargetId: 'package:left-pad' });
    expect(merged.index).toBe(merged.index);
    expect(merged.adjacency).toBe(merged.adjacency);
    for (const carried of [structuredClone(merged), JSON.parse(JSON.stringify(merged))]) {
      expect(Object.keys(carried)).toEqual(['nodes', 'edges']);
      expect(carried).toEqual({ nodes: merged.nodes, edges: merged.edges });
    }
  });

  it('walks the local neighbourhood through an id no node carries', () => {
    const dangling = new IndexedGraph([node('file:a'), node('file:b'), node('file:c')], [edge('file:a>note:gone'), edge('file:b>note:gone'), edge('file:b>file:c')]);
    const local = localNeighbourhood(dangling, 'file:a', 2);
    expect(ids(local.nodes)).toEqual(['file:a', 'file:b']);
    expect(ids(local.edges)).toEqual(['edge:file:a:links_to:note:gone', 'edge:file:b:links_to:note:gone']);
    expect(ids(localNeighbourhood(dangling, 'note:gone', 1).nodes)).toEqual(['file:a', 'file:b']);
  });
});
