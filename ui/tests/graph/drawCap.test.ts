import { describe, expect, it } from 'vitest';
import { capDrawGraph, DRAW_NODE_LIMIT, IndexedGraph, type GraphNode } from '../../src/graph';
import { edge, graph, ids, node } from './fixtures';

const pad = (n: number) => String(n).padStart(3, '0');

describe('capDrawGraph', () => {
  it('draws the visible graph unchanged when the source root is small', () => {
    const visible = graph('folder:>file:a|contains');
    expect(capDrawGraph(visible, ['folder:'], false, null)).toEqual({ draw: visible, overflowByNodeId: {}, capped: false });
  });

  it('never draws contains edges in a capped view', () => {
    const visible = graph('folder:>folder:src|contains folder:src>file:src/a.ts|contains file:src/a.ts>symbol:f|defines symbol:f>symbol:g|calls symbol:h>symbol:g|calls');
    const { draw, capped } = capDrawGraph(visible, [], true, null);
    expect(capped).toBe(true);
    // symbol:h, with one drawn edge, stays out, and so does its call.
    expect(draw.edges.map((e) => e.type)).toEqual(['defines', 'calls']);
  });

  it('draws a weakly linked symbol only when it is active, expanded or a kept neighbour', () => {
    const visible = graph('file:a>symbol:lone|defines file:b>symbol:active|defines file:c>symbol:open|defines file:d>symbol:near|defines', [
      'symbol:isolated',
    ]);
    const { draw } = capDrawGraph(visible, ['symbol:open', 'file:d'], true, 'symbol:active');
    expect(ids(draw.nodes).filter((id) => id.startsWith('symbol:'))).toEqual(['symbol:active', 'symbol:open', 'symbol:near']);
  });

  it('admits an expanded node’s first 80 neighbour entries by degree, then id, and counts the rest', () => {
    const defines = Array.from({ length: 100 }, (_, i) => `file:hub>symbol:s${pad(i)}|defines`);
    const busy = [90, 91, 92, 93, 94];
    const extra = busy.map((i) => `symbol:s${pad(i)}>file:other|calls`);
    const visible = graph([...defines, ...extra].join(' '));
    const { draw, overflowByNodeId } = capDrawGraph(visible, ['file:hub'], true, null);
    expect(overflowByNodeId).toEqual({ 'file:hub': 20 });
    const symbols = ids(draw.nodes).filter((id) => id.startsWith('symbol:'));
    const expected = [...Array.from({ length: 75 }, (_, i) => `symbol:s${pad(i)}`), ...busy.map((i) => `symbol:s${pad(i)}`)];
    expect(symbols).toEqual(expected);
  });

  it('counts a neighbour once per edge', () => {
    const visible = graph(
      Array.from({ length: 50 }, (_, i) => `file:hub>symbol:s${pad(i)}|defines symbol:s${pad(i)}>file:hub|calls`).join(' '),
    );
    expect(capDrawGraph(visible, ['file:hub'], true, null).overflowByNodeId).toEqual({ 'file:hub': 20 });
  });

  it('stops at 1500 nodes, with the active node first and linked notes before packages', () => {
    const pairs = Array.from({ length: 1000 }, (_, i) => `note:a${i}>note:b${i}`).join(' ');
    const visible = graph(pairs, ['package:late', 'note:active-lone']);
    const { draw } = capDrawGraph(visible, [], true, 'note:active-lone');
    expect(draw.nodes).toHaveLength(DRAW_NODE_LIMIT);
    expect(ids(draw.nodes)).toContain('note:active-lone');
    expect(ids(draw.nodes)).not.toContain('package:late');
    expect(ids(draw.nodes)).not.toContain('note:b749');
    expect(draw.edges).toHaveLength(749);
  });

  it('records the overflow when the node limit leaves no room for neighbours', () => {
    const pairs = Array.from({ length: 750 }, (_, i) => `note:a${i}>note:b${i}`).join(' ');
    const visible = graph(`${pairs} file:hub>symbol:x|defines file:hub>symbol:y|defines`);
    expect(capDrawGraph(visible, ['file:hub'], true, null).overflowByNodeId).toEqual({ 'file:hub': 2 });
  });

  it('keeps the source root and top-level folders ahead of linked notes', () => {
    const pairs = Array.from({ length: 750 }, (_, i) => `note:a${i}>note:b${i}`).join(' ');
    const folders: GraphNode[] = ['folder:', 'folder:src', 'folder:src/lib'].map((id) =>
      node(id, { path: `/repo/${id.slice('folder:'.length)}` }),
    );
    const kept = ids(capDrawGraph(graph(pairs, folders), [], true, null).draw.nodes);
    expect(kept.filter((id) => id.startsWith('folder:'))).toEqual(['folder:', 'folder:src']);
  });

  it('fills the remaining room by degree, then label in locale order', () => {
    const nodes = [
      node('file:z', { label: 'b' }),
      node('file:y', { label: 'B' }),
      node('file:x', { label: 'a' }),
    ];
    const visible = new IndexedGraph(nodes, [edge('file:x>file:y|imports'), edge('file:y>file:z|imports')]);
    // Room is plentiful, so every node is admitted; order in the draw graph stays graph order.
    expect(ids(capDrawGraph(visible, [], true, null).draw.nodes)).toEqual(['file:z', 'file:y', 'file:x']);
  });

  it('chooses by label within the degree where the room runs out', () => {
    const pairs = Array.from({ length: 749 }, (_, i) => `note:a${i}>note:b${i}`).join(' ');
    const late = ['file:q', 'file:p', 'file:r'].map((id, i) => node(id, { label: ['Beta', 'alpha', 'gamma'][i] }));
    const visible = graph(`${pairs} file:q>file:p|imports file:p>file:r|imports file:q>file:r|imports`, late);
    // 1498 notes are kept first; two places remain for three files of degree 2.
    const kept = ids(capDrawGraph(visible, [], true, null).draw.nodes).filter((id) => id.startsWith('file:'));
    expect(kept).toEqual(['file:q', 'file:p']);
  });
});
