import { describe, expect, it } from 'vitest';
import {
  communityKey,
  filterGraph,
  findPath,
  graphStats,
  IndexedGraph,
  localNeighbourhood,
  nodeDegrees,
  topHubs,
  withDegrees,
  type GraphFilter,
} from '../../src/graph';
import { edge, graph, ids, node } from './fixtures';

const ALL: GraphFilter = { query: '', nodeTypes: ['all'], edgeTypes: ['all'], provenances: ['all'], origins: ['all'] };

describe('filterGraph', () => {
  const mixed = graph('note:a>note:b note:b>tag:t|tagged_with file:f>symbol:s|defines symbol:s>symbol:u|calls|inferred');

  it.each([
    ['everything allowed', {}, ['note:a', 'note:b', 'tag:t', 'file:f', 'symbol:s', 'symbol:u'], 4],
    ['empty lists allow everything', { nodeTypes: [], origins: [] }, ['note:a', 'note:b', 'tag:t', 'file:f', 'symbol:s', 'symbol:u'], 4],
    ['notes only', { nodeTypes: ['note'] }, ['note:a', 'note:b'], 1],
    ['origin vault', { origins: ['vault'] }, ['note:a', 'note:b', 'tag:t'], 2],
    ['origin repo', { origins: ['repo'] }, ['file:f', 'symbol:s', 'symbol:u'], 2],
    ['edge type keeps every passing node', { edgeTypes: ['calls'] }, ['note:a', 'note:b', 'tag:t', 'file:f', 'symbol:s', 'symbol:u'], 1],
    ['provenance', { provenances: ['inferred'] }, ['note:a', 'note:b', 'tag:t', 'file:f', 'symbol:s', 'symbol:u'], 1],
  ])('%s', (_name, change, nodeIds, edgeCount) => {
    const filtered = filterGraph(mixed, { ...ALL, ...change });
    expect(ids(filtered.nodes)).toEqual(nodeIds);
    expect(filtered.edges).toHaveLength(edgeCount);
  });

  it('shows every match when no two matching nodes are linked', () => {
    const g = graph('note:alpha>note:x note:beta>note:y', ['note:alpha-2']);
    expect(ids(filterGraph(g, { ...ALL, query: 'ALPHA ' }).nodes)).toEqual(['note:alpha-2', 'note:alpha']);
  });

  it('shows only the linked matches when some matching nodes are linked', () => {
    const g = graph('note:match-1>note:match-2 note:match-3>note:other');
    const filtered = filterGraph(g, { ...ALL, query: 'match' });
    expect(ids(filtered.nodes)).toEqual(['note:match-1', 'note:match-2']);
    expect(ids(filtered.edges)).toEqual(['edge:note:match-1:links_to:note:match-2']);
  });

  it.each([
    ['path', { path: 'Docs/Guide.md' }, 'guide'],
    ['source path', { sourcePath: '/repo/src/Main.ts' }, 'main.ts'],
    ['community name', { communityName: 'Repo Docs' }, 'repo docs'],
  ])('matches the query in the %s', (_field, fields, query) => {
    const g = new IndexedGraph([node('note:x', fields)], []);
    expect(filterGraph(g, { ...ALL, query }).nodes).toHaveLength(1);
  });

  it('drops an edge whose end is missing from the graph', () => {
    const g = new IndexedGraph([node('note:a')], [edge('note:a>note:gone')]);
    expect(filterGraph(g, ALL).edges).toEqual([]);
    expect(graphStats(g).edges).toBe(1);
  });
});

describe('localNeighbourhood', () => {
  // a - b - c - d, plus e linked to a by a tag edge; z stands alone.
  const chain = graph('note:a>note:b note:c>note:b note:c>note:d note:e>note:a|tagged_with', ['note:z']);

  it.each([
    [1, ['note:a', 'note:b', 'note:e']],
    [0, ['note:a', 'note:b', 'note:e']],
    [2, ['note:a', 'note:b', 'note:c', 'note:e']],
    [3, ['note:a', 'note:b', 'note:c', 'note:d', 'note:e']],
  ])('depth %s around a reaches %j, in graph order', (depth, expected) => {
    const local = localNeighbourhood(chain, 'note:a', depth);
    expect(ids(local.nodes)).toEqual(expected);
    expect(local.edges.every((e) => expected.includes(e.source) && expected.includes(e.target))).toBe(true);
  });

  it('keeps the edges among the reached nodes', () => {
    const triangle = graph('note:a>note:b note:b>note:c note:c>note:a note:c>note:d');
    expect(localNeighbourhood(triangle, 'note:a', 1).edges).toHaveLength(3);
  });
});

describe('statistics and hubs', () => {
  it('counts edges by provenance and distinct community labels', () => {
    const g = graph('note:a>note:b note:b>note:c|calls|inferred note:c>note:a|links_to|manual', [
      node('note:a', { communityName: 'X', community: 1 }),
      node('note:b', { communityName: 'X', community: 2 }),
      node('note:c', { communityName: 'Y', community: 1 }),
    ]);
    expect(graphStats(g)).toEqual({ nodes: 3, edges: 3, extracted: 1, inferred: 1, manual: 1, communities: 2 });
  });

  it('counts a statistic of 0 for an empty graph', () => {
    expect(graphStats({ nodes: [], edges: [] })).toEqual({ nodes: 0, edges: 0, extracted: 0, inferred: 0, manual: 0, communities: 0 });
  });

  it('orders hubs by degree, then label in locale order, then graph order', () => {
    const g = graph('note:b>note:x note:B>note:y note:a>note:z note:hub>note:x note:hub>note:y note:hub>note:z', [
      node('note:twin-1', { label: 'same' }),
      node('note:twin-2', { label: 'same' }),
    ]);
    expect(ids(topHubs(g, 6))).toEqual(['note:hub', 'note:x', 'note:y', 'note:z', 'note:a', 'note:b']);
    expect(ids(topHubs(g, 20)).slice(-2)).toEqual(['note:twin-1', 'note:twin-2']);
  });

  it('picks the same hubs from a large graph as a full sort would', () => {
    const spokes = Array.from({ length: 200 }, (_, i) => `note:n${i % 37}>note:m${(i * 7) % 23}`).join(' ');
    const g = graph(spokes);
    const degree = (id: string) => g.edges.filter((e) => e.source === id).length + g.edges.filter((e) => e.target === id).length;
    const sorted = [...g.nodes].sort((a, b) => degree(b.id) - degree(a.id) || a.label.localeCompare(b.label));
    expect(ids(topHubs(g, 6))).toEqual(ids(sorted.slice(0, 6)));
  });

  it('counts a self loop twice and puts the centre first', () => {
    const g = graph('note:a>note:b note:b>note:b');
    const degrees = nodeDegrees(g);
    expect(withDegrees(g, degrees, 'note:b').nodes.map((n) => [n.id, n.degree])).toEqual([
      ['note:b', 3],
      ['note:a', 1],
    ]);
    expect(withDegrees(g, degrees).nodes.map((n) => n.id)).toEqual(['note:a', 'note:b']);
  });

  it.each([
    [{ type: 'note', community: 3, communityName: 'X' }, '3'],
    [{ type: 'note', communityName: 'X' }, 'X'],
    [{ type: 'tag' }, 'tag'],
  ] as const)('community key of %j is %s', (carrier, key) => {
    expect(communityKey(carrier)).toBe(key);
  });
});

describe('findPath', () => {
  const line = (length: number) =>
    graph(Array.from({ length }, (_, i) => `note:n${i}>note:n${i + 1}`).join(' '));

  it('finds a path of 8 edges but not one of 9', () => {
    expect(findPath(line(8), 'note:n0', 'note:n8')).toMatchObject({ found: true });
    expect(findPath(line(8), 'note:n0', 'note:n8').edges).toHaveLength(8);
    expect(findPath(line(9), 'note:n0', 'note:n9')).toEqual({ found: false, nodes: [], edges: [] });
  });

  it('walks edges against their direction and takes the fewest edges', () => {
    const g = graph('note:a>note:b note:b>note:c note:c>note:d note:d>note:a');
    const path = findPath(g, 'note:a', 'note:d');
    expect(ids(path.nodes)).toEqual(['note:a', 'note:d']);
    expect(ids(path.edges)).toEqual(['edge:note:d:links_to:note:a']);
  });

  it('prefers the first path in edge order among equally short ones', () => {
    const g = graph('note:a>note:x note:a>note:y note:y>note:t note:x>note:t');
    expect(ids(findPath(g, 'note:a', 'note:t').nodes)).toEqual(['note:a', 'note:x', 'note:t']);
  });

  it.each([
    ['an end missing from the graph', 'note:a', 'note:nope', { found: false, nodes: [], edges: [] }],
    ['equal ends', 'note:a', 'note:a', { found: true, nodes: [node('note:a')], edges: [] }],
  ])('handles %s', (_name, from, to, expected) => {
    expect(findPath(graph('note:a>note:b'), from, to)).toEqual(expected);
  });

  it('does not pass through a node that is not in the graph', () => {
    const g = new IndexedGraph([node('note:a'), node('note:c')], [edge('note:a>note:gone'), edge('note:gone>note:c')]);
    expect(findPath(g, 'note:a', 'note:c').found).toBe(false);
  });
});
