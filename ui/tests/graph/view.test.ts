import { describe, expect, it } from 'vitest';
import { computeGraphView, IndexedGraph, type GraphViewRequest } from '../../src/graph';
import { GLOBAL, graph, ids, node } from './fixtures';


// Notes a-b-c in a chain, a tagged, a file documenting c, and a symbol defined by the file.
const merged = graph('note:a>note:b note:b>note:c note:a>tag:t|tagged_with file:f>note:c|documents file:f>symbol:s|defines', [
  node('note:a', { community: 1 }),
  node('note:b', { community: 2 }),
  node('note:c', { community: 1 }),
  node('tag:t', { type: 'tag', community: 9 }),
  node('file:f', { community: 4 }),
  node('symbol:s', { community: 4 }),
]);

const view = (change: Partial<GraphViewRequest>) => computeGraphView(merged, { ...GLOBAL, ...change });

describe('computeGraphView', () => {
  it('keeps only note nodes and the edges among them for the node type "note"', () => {
    const { filtered } = view({ graphNodeType: 'note' });
    expect(ids(filtered.nodes)).toEqual(['note:a', 'note:b', 'note:c']);
    expect(filtered.edges.map((e) => e.type)).toEqual(['links_to', 'links_to']);
  });

  it.each([
    ['notes', ['note:a', 'note:b', 'note:c', 'tag:t']],
    ['repo', ['file:f', 'symbol:s']],
    ['all', ['note:a', 'note:b', 'note:c', 'tag:t', 'file:f', 'symbol:s']],
  ] as const)('origin %s keeps %j', (graphOrigin, expected) => {
    expect(ids(view({ graphOrigin }).filtered.nodes)).toEqual(expected);
  });

  it('shows the global graph in local mode without an open note', () => {
    expect(view({ graphMode: 'local' }).filtered.nodes).toHaveLength(6);
  });

  it('shows the open note, its neighbours over every edge type and the edges among them at depth 1', () => {
    const { filtered } = view({ graphMode: 'local', activeNodeId: 'note:c', graphEdgeType: 'all' });
    expect(ids(filtered.nodes)).toEqual(['note:b', 'note:c', 'file:f']);
    expect(filtered.edges).toHaveLength(2);
  });

  it('takes the neighbourhood before the filters', () => {
    // At depth 2 the symbol is reached through the file, though the file is then filtered out.
    const { filtered } = view({ graphMode: 'local', activeNodeId: 'note:c', graphDepth: 2, graphNodeType: 'symbol' });
    expect(ids(filtered.nodes)).toEqual(['symbol:s']);
  });

  it('hides communities by key and drops the edges that lose an end', () => {
    const result = view({ hiddenCommunities: ['2', '9'] });
    expect(ids(result.filtered.nodes)).toHaveLength(6);
    expect(ids(result.visible.nodes)).toEqual(['note:a', 'note:c', 'file:f', 'symbol:s']);
    expect(result.visible.edges.map((e) => e.type)).toEqual(['documents', 'defines']);
  });

  it('computes statistics and hubs of the drawn graph', () => {
    const result = view({ graphOrigin: 'notes' });
    expect(result.drawStats).toMatchObject({ nodes: 4, edges: 3, extracted: 3 });
    expect(ids(result.hubs)).toEqual(['note:a', 'note:b', 'note:c', 'tag:t']);
    expect(result).toMatchObject({ capped: false, overflowByNodeId: {}, path: null });
  });

  it.each([
    ['both ends set', { pathSourceId: 'note:a', pathTargetId: 'symbol:s' }, true],
    ['a hidden community on the way', { pathSourceId: 'note:a', pathTargetId: 'note:c', hiddenCommunities: ['2'] }, false],
  ])('traces a path with %s', (_name, change, found) => {
    expect(view(change).path?.found).toBe(found);
  });

  it.each([
    ['equal ends', { pathSourceId: 'note:a', pathTargetId: 'note:a' }],
    ['one end unset', { pathSourceId: 'note:a', pathTargetId: '' }],
  ])('asks for no path with %s', (_name, change) => {
    expect(view(change).path).toBeNull();
  });

  it('traces the path on the visible graph, not on the capped one', () => {
    // Capping drops the contains edges; the path still uses them.
    const tree = graph('folder:>folder:src|contains folder:src>file:src/a.ts|contains');
    const result = computeGraphView(tree, { ...GLOBAL, shouldScale: true, pathSourceId: 'folder:', pathTargetId: 'file:src/a.ts' });
    expect(result.capped).toBe(true);
    expect(result.draw.edges).toEqual([]);
    expect(result.path?.edges).toHaveLength(2);
  });

  it('gives each graph its own index when graphs share their node list', () => {
    const first = graph('note:a>note:b');
    const second = new IndexedGraph(first.nodes, []);
    const request = { ...GLOBAL, pathSourceId: 'note:a', pathTargetId: 'note:b' };
    expect(computeGraphView(first, request).path?.found).toBe(true);
    expect(computeGraphView(second, request).path?.found).toBe(false);
    expect(computeGraphView(first, request).path?.found).toBe(true);
  });
});
