import { describe, expect, it } from 'vitest';
import { findBacklinks, findUnresolvedLinks, type Note } from '../../src/graph';
import { inspectorData } from '../../src/workspace/inspector';

const note = (title: string, content: string): Note => ({
  id: `${title}.md`,
  title,
  path: `${title}.md`,
  content,
  updatedAt: '2024-01-01T00:00:00.000Z',
});

const home = note('Home', '# Home\n\nSee [[Product Plan]] and [[wikilinks]].\n\n## Start here\n\n- Add a tag like #idea or #todo\n');
const plan = note('Product Plan', '# Product Plan\n\n- [[Backlinks]] and [[Home|home]]\n');
const backlinks = note('Backlinks', 'Computed from [[Home]] and [[ Home ]].\n');
const notes = [home, plan, backlinks];

describe('inspector data', () => {
  it('lists outline, backlinks in list order, outgoing links with unresolved marked, and tags', () => {
    expect(inspectorData(notes, home)).toEqual({
      outline: [
        { depth: 1, label: 'Home', slug: 'home', line: 1 },
        { depth: 2, label: 'Start here', slug: 'start-here', line: 5 },
      ],
      backlinks: [plan, backlinks],
      outgoing: [
        { target: 'Product Plan', unresolved: false },
        { target: 'wikilinks', unresolved: true },
      ],
      tags: ['idea', 'todo'],
    });
  });

  it('agrees with the link functions of the graph core after notes change', () => {
    const edited = note('Product Plan', 'No links now, but [[Missing]]');
    const changed = [home, edited, backlinks];
    for (const active of changed) {
      const data = inspectorData(changed, active);
      expect(data.backlinks).toEqual(findBacklinks(changed, active.title));
      expect(data.outgoing.filter((link) => link.unresolved).map((link) => link.target)).toEqual(
        findUnresolvedLinks(changed, active.content),
      );
    }
  });

  it('follows a title that changes in place while the rest of the list is the same', () => {
    const outgoing = (list: Note[]) => inspectorData(list, list[0]).outgoing;
    expect(outgoing(notes)).toContainEqual({ target: 'wikilinks', unresolved: true });
    const typed = { ...home, content: `${home.content}more` };
    expect(outgoing([typed, plan, backlinks])).toContainEqual({ target: 'wikilinks', unresolved: true });
    const renamed = note('wikilinks', plan.content);
    expect(outgoing([typed, renamed, backlinks])).toEqual([
      { target: 'Product Plan', unresolved: true },
      { target: 'wikilinks', unresolved: false },
    ]);
  });

  // Notes that hold the title as text are the only ones read for links: each row is one way a
  // note can name the title, and whether that makes it a backlink.
  it.each([
    ['a plain link', 'see [[Roadmap]]', true],
    ['a link to a heading', 'see [[Roadmap#Q3]]', true],
    ['a link with an alias', 'see [[Roadmap|the plan]]', true],
    ['a link with spaces inside the brackets', 'see [[  Roadmap  ]]', true],
    ['the title as plain text', 'the Roadmap is late', false],
    ['a link to a longer title', 'see [[Roadmap 2]]', false],
    ['a link in other letter case', 'see [[roadmap]]', false],
    ['the title only as an alias', 'see [[Home|Roadmap]]', false],
    ['no mention at all', 'nothing here', false],
  ])('a note with %s is a backlink: %s', (_what, content, linked) => {
    const roadmap = note('Roadmap', '# Roadmap');
    const other = note('Other', content);
    const list = [roadmap, other];
    const data = inspectorData(list, roadmap);
    expect(data.backlinks).toEqual(linked ? [other] : []);
    expect(data.backlinks).toEqual(findBacklinks(list, 'Roadmap'));
  });

  // Each row changes the list the step before left: the backlinks read again only where a note
  // object changed must equal those read from the whole list.
  it('keeps its backlinks equal to a whole read through a run of edits', () => {
    const roadmap = note('Roadmap', '# Roadmap');
    let list = [roadmap, ...Array.from({ length: 6 }, (_, i) => note(`Note ${i}`, i % 2 ? 'see [[Roadmap]]' : 'plain'))];
    const edits: Array<[string, (notes: Note[]) => Note[]]> = [
      ['a link typed into a note', (l) => l.map((n, i) => (i === 2 ? { ...n, content: `${n.content} [[Roadmap]]` } : n))],
      ['prose typed into a linking note', (l) => l.map((n, i) => (i === 1 ? { ...n, content: `${n.content} more` } : n))],
      ['a link erased', (l) => l.map((n, i) => (i === 3 ? { ...n, content: 'no link' } : n))],
      ['a note added', (l) => [...l, note('Late', '[[Roadmap]]')]],
      ['a note removed', (l) => l.filter((_n, i) => i !== 1)],
      ['the active note typed into', (l) => l.map((n, i) => (i === 0 ? { ...n, content: `${n.content}!` } : n))],
    ];
    for (const [what, edit] of edits) {
      list = edit(list);
      const active = list[0];
      expect(inspectorData(list, active).backlinks, what).toEqual(findBacklinks(list, 'Roadmap'));
    }
  });

  it('answers the same backlinks array while no note that links changed', () => {
    const roadmap = note('Roadmap', '# Roadmap');
    const list = [roadmap, note('A', '[[Roadmap]]'), note('B', 'plain')];
    const first = inspectorData(list, roadmap).backlinks;
    const prose = [roadmap, list[1], { ...list[2], content: 'plain text typed' }];
    expect(inspectorData(prose, roadmap).backlinks).toBe(first);
    const linking = [roadmap, { ...list[1], content: '[[Roadmap]] again' }, prose[2]];
    const after = inspectorData(linking, roadmap).backlinks;
    expect(after).not.toBe(first);
    expect(after).toEqual([linking[1]]);
  });

  it('is empty without an active note', () => {
    expect(inspectorData(notes, null)).toEqual({ outline: [], backlinks: [], outgoing: [], tags: [] });
  });
});
