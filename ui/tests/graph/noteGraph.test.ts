import { describe, expect, it } from 'vitest';
import {
  buildNoteGraph,
  charSum,
  IndexedGraph,
  keySlug,
  mergeGraphs,
  nodeOrigin,
  normaliseRelativePath,
  NoteFacts,
  noteFromRecord,
  noteGraphSteps,
  rootPath,
  sameNoteGraph,
  titleKey,
} from '../../src/graph';
import { ids, node, note } from './fixtures';

describe('noteFromRecord', () => {
  it('uses the path as id and the modification time as ISO-8601 UTC', () => {
    expect(noteFromRecord({ path: 'a/b.md', title: 'b', content: 'x', modifiedMs: 1_700_000_000_123 })).toEqual({
      id: 'a/b.md',
      title: 'b',
      path: 'a/b.md',
      content: 'x',
      updatedAt: '2023-11-14T22:13:20.123Z',
    });
  });

  it.each([0, undefined])('reads a modification time of %s as now', (modifiedMs) => {
    const now = () => Date.UTC(2024, 0, 2);
    expect(noteFromRecord({ path: 'a.md', title: 'a', content: '', modifiedMs }, now).updatedAt).toBe(
      '2024-01-02T00:00:00.000Z',
    );
  });
});

describe('buildNoteGraph', () => {
  it('lists each note, then its new tags; its links, then its tag edges', () => {
    const graph = buildNoteGraph([
      note('a.md', '[[b]] #x [[missing]] #y'),
      note('b.md', '#x #z [[a]]'),
    ]);
    expect(ids(graph.nodes)).toEqual(['note:a.md', 'tag:x', 'tag:y', 'note:b.md', 'tag:z']);
    expect(ids(graph.edges)).toEqual([
      'edge:a.md:links_to:b.md',
      'edge:a.md:tagged_with:x',
      'edge:a.md:tagged_with:y',
      'edge:b.md:links_to:a.md',
      'edge:b.md:tagged_with:x',
      'edge:b.md:tagged_with:z',
    ]);
  });

  it('builds note, tag and edge records with every field', () => {
    const graph = buildNoteGraph([note('Projects/plan.md', '---\ntype: Architecture\n---\n[[plan]] [[plan]] [[x]] #t')]);
    const community = charSum('Projects') % 8;
    expect(graph.nodes).toEqual([
      {
        id: 'note:Projects/plan.md',
        type: 'component',
        label: 'plan',
        path: 'Projects/plan.md',
        noteId: 'Projects/plan.md',
        sourcePath: 'Projects/plan.md',
        community,
        communityName: 'Architecture',
        meta: { links: 2, tags: 1 },
      },
      { id: 'tag:t', type: 'tag', label: '#t', sourcePath: 'Projects/plan.md', community: 9, communityName: 'Tags', meta: { tag: 't' } },
    ]);
    expect(graph.edges[0]).toEqual({
      id: 'edge:Projects/plan.md:links_to:Projects/plan.md',
      source: 'note:Projects/plan.md',
      target: 'note:Projects/plan.md',
      type: 'links_to',
      provenance: 'extracted',
      confidence: 1,
      sourcePath: 'Projects/plan.md',
    });
    expect(graph.edges.map((e) => e.type)).toEqual(['links_to', 'tagged_with']);
  });

  it('resolves a title shared by two notes to the later one', () => {
    const graph = buildNoteGraph([note('one/Plan.md'), note('two/Plan.md'), note('c.md', '[[Plan]]')]);
    expect(graph.edges.map((e) => e.target)).toEqual(['note:two/Plan.md']);
  });

  it('adds nothing for links to missing titles, the empty target or another case', () => {
    const graph = buildNoteGraph([note('a.md', '[[Nobody]] [[   ]] [[A]]'), note('untitled.md', '', '')]);
    expect(graph.edges).toEqual([]);
    expect(graph.nodes[0].meta).toEqual({ links: 3, tags: 0 });
  });

  it('gives a tag used by several notes one node with the first note as source', () => {
    const graph = buildNoteGraph([note('a.md', 'x'), note('b.md', '#shared'), note('c.md', '#shared')]);
    expect(graph.nodes.filter((n) => n.type === 'tag')).toMatchObject([{ id: 'tag:shared', sourcePath: 'b.md' }]);
  });

  it('buckets notes by their top folder and names communities by the type as written', () => {
    const graph = buildNoteGraph([
      note('root.md'),
      note('Work/a.md', '---\ntype: decision\n---\n'),
      note('Work/deep/b.md', '---\r\ntype: decision\r\n---\r\n'),
    ]);
    expect(graph.nodes.map((n) => [n.community, n.type, n.communityName])).toEqual([
      [0, 'note', 'Vault Notes'],
      [charSum('Work') % 8, 'decision', 'decision'],
      [charSum('Work') % 8, 'note', 'Vault Notes'],
    ]);
  });
});

describe('noteGraphSteps', () => {
  // A pass over every note goes at most 256 notes between pauses, the one that reads ids and
  // titles included: on a large vault no pass holds the page for long.
  it.each([
    ['one note: 2 pauses', 1, 2],
    ['256 notes: 2 pauses', 256, 2],
    ['1,024 notes, titles repeated: 8 pauses', 1024, 8],
  ])('%s, then the graph a build in one piece makes', (_what, count, pauses) => {
    const notes = Array.from({ length: count }, (_, i) => note(`n${i}.md`, `[[n${(i * 3) % count}]] #t${i % 5}`, `n${i % 700}`));
    const steps = noteGraphSteps(notes, new NoteFacts());
    let seen = 0;
    let step = steps.next();
    for (; !step.done; step = steps.next()) seen += 1;
    expect(seen).toBe(pauses);
    const whole = buildNoteGraph(notes);
    expect(ids(step.value.nodes)).toEqual(ids(whole.nodes));
    expect(step.value.edges).toEqual(whole.edges);
  });
});

describe('graph model', () => {
  it('merges by concatenation without deduplicating', () => {
    const first = new IndexedGraph([node('note:a')], []);
    const second = new IndexedGraph([node('file:a'), node('note:a')], []);
    expect(ids(mergeGraphs(first, second).nodes)).toEqual(['note:a', 'file:a', 'note:a']);
  });

  it.each([
    ['note', {}, 'vault'],
    ['tag', {}, 'vault'],
    ['artifact', { origin: 'repo' }, 'repo'],
    ['artifact', {}, 'vault'],
    ['file', {}, 'repo'],
    ['file', { origin: 'vault' }, 'vault'],
    ['folder', {}, 'repo'],
    ['symbol', {}, 'repo'],
    ['package', {}, 'repo'],
    ['component', {}, 'vault'],
  ] as const)('a %s node with meta %j has origin %s', (type, meta, origin) => {
    expect(nodeOrigin({ type, meta })).toBe(origin);
  });

  it.each([
    ['  Hello \t World ', 'hello world', 'hello-world'],
    ['***', '***', 'section'],
    ['Café au lait', 'café au lait', 'caf-au-lait'],
  ])('titleKey and keySlug of %j', (text, key, slug) => {
    expect([titleKey(text), keySlug(text)]).toEqual([key, slug]);
  });

  it.each([
    ['C:\\src\\app\\', 'C:/src/app'],
    ['/home/me/repo//', '/home/me/repo'],
    ['/', ''],
  ])('root path of %j is %j', (root, expected) => {
    expect(rootPath(root)).toBe(expected);
  });

  it.each([
    ['./src//lib/../main.ts', 'src/main.ts'],
    ['../../a', 'a'],
    ['a/./b/', 'a/b'],
  ])('normalises %j to %j', (path, expected) => {
    expect(normaliseRelativePath(path)).toBe(expected);
  });

  it('sums UTF-16 code units', () => {
    expect(charSum('Ab')).toBe(65 + 98);
    expect(charSum('😀')).toBe(0xd83d + 0xde00);
  });
});

describe('sameNoteGraph', () => {
  const before = [note('a.md', '# A\n[[b]] #x\n'), note('b.md', '---\ntype: person\n---\n# B\n')];
  const edit = (index: number, change: Partial<ReturnType<typeof note>>) => before.map((n, i) => (i === index ? { ...n, ...change } : n));
  it.each([
    ['the same list', before, true],
    ['prose typed into a note', edit(0, { content: '# A\n[[b]] #x\nmore prose\n' }), true],
    ['a link added', edit(0, { content: '# A\n[[b]] [[c]] #x\n' }), false],
    ['a tag changed', edit(0, { content: '# A\n[[b]] #y\n' }), false],
    ['the type changed', edit(1, { content: '---\ntype: project\n---\n# B\n' }), false],
    ['a title changed', edit(1, { title: 'Bee' }), false],
    ['a note moved', edit(1, { id: 'x/b.md', path: 'x/b.md' }), false],
    ['a note added', [...before, note('c.md')], false],
  ])('%s: %s', (_name, after, same) => {
    const facts = new NoteFacts();
    expect(sameNoteGraph(before, after, facts)).toBe(same);
    // Whenever it says so, the graph built from the later list is the same graph, read afresh or
    // from what the earlier reading kept.
    if (same) expect(buildNoteGraph(after, facts)).toEqual(buildNoteGraph(before));
  });
});

describe('a rebuild after an edit', () => {
  const before = [note('a.md', '# A\n[[b]] #x\n'), note('b.md', '# B\n[[c]] #x #y\n'), note('c.md', '# C\n[[a]]\n')];
  const edit = (index: number, change: Partial<ReturnType<typeof note>>) => before.map((n, i) => (i === index ? { ...n, ...change } : n));
  it.each([
    ['nothing changed', before, [], []],
    // The edited note's own node and edges are built again; nobody else's are.
    ['a tag added', edit(2, { content: '# C\n[[a]] #z\n' }), ['note:c.md', 'tag:z'], ['edge:c.md:links_to:a.md', 'edge:c.md:tagged_with:z']],
    ['a link removed', edit(0, { content: '# A\n#x\n' }), ['note:a.md'], ['edge:a.md:tagged_with:x']],
    // The link to the old title no longer resolves: its edge goes, the note that wrote it stays.
    ['a linked note renamed', edit(2, { title: 'Sea' }), ['note:c.md'], ['edge:c.md:links_to:a.md']],
    // A tag's node names the first note that has it.
    ['the notes reordered', [before[1], before[0], before[2]], ['tag:x'], []],
    ['the tag’s first note changed path', edit(0, { path: 'z/a.md' }), ['note:a.md', 'tag:x'], ['edge:a.md:links_to:b.md', 'edge:a.md:tagged_with:x']],
  ])('%s: only the nodes and edges it touched are new objects', (_name, after, newNodes, newEdges) => {
    const facts = new NoteFacts();
    const earlier = buildNoteGraph(before, facts);
    const later = buildNoteGraph(after, facts);
    // The same graph as a build from nothing…
    expect(later).toEqual(buildNoteGraph(after));
    // …whose nodes and edges are the earlier build's objects, except those the edit made.
    const fresh = <T extends { id: string }>(items: T[], earlierItems: T[]) => items.filter((item) => !earlierItems.includes(item)).map((item) => item.id);
    expect(fresh(later.nodes, earlier.nodes)).toEqual(newNodes);
    expect(fresh(later.edges, earlier.edges)).toEqual(newEdges);
  });
});
