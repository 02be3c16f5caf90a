import { describe, expect, it } from 'vitest';
import type { Note } from '../../src/graph';
import {
  ancestorPaths,
  collapsedDuringSearch,
  buildNoteTree,
  filterNotes,
  folderPaths,
  nextSort,
  noteCountText,
  searchNotes,
  sortButtonTitles,
  visibleRows,
  type TreeSort,
} from '../../src/workspace/noteTree';

function note(path: string, updatedAt = '2024-01-01T00:00:00.000Z'): Note {
  return { id: path, title: path.replace(/^.*\//, '').replace(/\.md$/, ''), path, content: '', updatedAt };
}

/** The shown rows in a compact form: "a/" for a folder, "c.md" for a note, indented by depth. */
function rows(notes: Note[], folders: string[], sort: TreeSort, collapsed: string[] = []): string[] {
  return visibleRows(buildNoteTree(notes, folders, sort), new Set(collapsed)).map((row) =>
    row.kind === 'folder' ? `${'  '.repeat(row.depth)}${row.folder.name}/` : `${'  '.repeat(row.depth)}${row.fileName}`,
  );
}

const TITLE_ASC: TreeSort = { key: 'title', direction: 'asc' };

describe('note tree', () => {
  it('nests folders from the folder list and from note paths, folders before notes', () => {
    expect(rows([note('a/b/c.md'), note('top.md'), note('only/here.md')], ['a', 'a/b', 'empty'], TITLE_ASC)).toEqual([
      'a/',
      '  b/',
      '    c.md',
      'empty/',
      'only/',
      '  here.md',
      'top.md',
    ]);
  });

  it('hides what lies in a collapsed folder, including folders that exist only through notes', () => {
    expect(rows([note('a/b/c.md'), note('only/here.md')], ['a'], TITLE_ASC, ['a/b', 'only'])).toEqual(['a/', '  b/', 'only/']);
  });

  it('orders folders Z to A only under title descending', () => {
    const notes = [note('b/x.md'), note('a/y.md')];
    expect(rows(notes, [], { key: 'title', direction: 'desc' }, ['a', 'b'])).toEqual(['b/', 'a/']);
    expect(rows(notes, [], { key: 'updated', direction: 'desc' }, ['a', 'b'])).toEqual(['a/', 'b/']);
  });

  it('sorts by title with paths breaking ties ascending in both directions', () => {
    const notes = [note('b.md'), note('A.md'), note('c.md')];
    expect(rows(notes, [], TITLE_ASC)).toEqual(['A.md', 'b.md', 'c.md']);
    expect(rows(notes, [], { key: 'title', direction: 'desc' })).toEqual(['c.md', 'b.md', 'A.md']);
  });

  it('sorts by time, newest first when descending, with equal times by file name ascending', () => {
    const notes = [note('old.md', '2024-01-01T00:00:00Z'), note('b.md', '2024-03-01T00:00:00Z'), note('a.md', '2024-03-01T00:00:00Z')];
    expect(rows(notes, [], { key: 'updated', direction: 'desc' })).toEqual(['a.md', 'b.md', 'old.md']);
    expect(rows(notes, [], { key: 'updated', direction: 'asc' })).toEqual(['old.md', 'a.md', 'b.md']);
  });

  it('lists every folder path for collapse-all and the ancestors of a folder to reveal', () => {
    expect(folderPaths(buildNoteTree([note('a/b/c.md')], ['x'], TITLE_ASC)).sort()).toEqual(['a', 'a/b', 'x']);
    expect(ancestorPaths('a/b/d')).toEqual(['a', 'a/b']);
    expect(ancestorPaths('a')).toEqual([]);
  });

  it.each([
    [{ key: 'title', direction: 'asc' }, 'title', { key: 'title', direction: 'desc' }, 'Sort title Z-A', 'Sort newest first'],
    [{ key: 'title', direction: 'desc' }, 'updated', { key: 'updated', direction: 'desc' }, 'Sort title A-Z', 'Sort newest first'],
    [{ key: 'updated', direction: 'desc' }, 'updated', { key: 'updated', direction: 'asc' }, 'Sort title A-Z', 'Sort oldest first'],
    [{ key: 'updated', direction: 'asc' }, 'title', { key: 'title', direction: 'asc' }, 'Sort title A-Z', 'Sort newest first'],
  ] as const)('from %o a click on %s gives %o; titles read "%s" and "%s" before it', (sort, key, next, title, updated) => {
    expect(nextSort(sort, key)).toEqual(next);
    expect(sortButtonTitles(sort)).toEqual({ title, updated });
  });

  it('counts notes with the right noun', () => {
    expect([0, 1, 2].map(noteCountText)).toEqual(['0 notes', '1 note', '2 notes']);
  });
});

describe('folders during a search', () => {
  const matches = [note('a/b/match.md'), note('top.md'), note('c/match.md')];
  it.each([
    ['opens the folders holding a match and their ancestors', 'match', ['a', 'a/b', 'c', 'd'], ['d']],
    ['leaves the collapsed set as it is with no search text', '  ', ['a', 'a/b', 'd'], ['a', 'a/b', 'd']],
    ['keeps folders collapsed that hold no match', 'match', ['d', 'd/e'], ['d', 'd/e']],
  ])('%s', (_name, search, collapsed, expected) => {
    expect([...collapsedDuringSearch(new Set(collapsed), matches, search)].sort()).toEqual(expected);
  });

  it('shows the matches of a collapsed folder, and the folded tree once the search is cleared', () => {
    const collapsed = new Set(['a', 'a/b']);
    const tree = buildNoteTree([note('a/b/match.md')], [], TITLE_ASC);
    const during = visibleRows(tree, collapsedDuringSearch(collapsed, [note('a/b/match.md')], 'match'));
    expect(during.map((row) => (row.kind === 'note' ? row.fileName : row.folder.path))).toEqual(['a', 'a/b', 'match.md']);
    expect(visibleRows(tree, collapsedDuringSearch(collapsed, [], '')).length).toBe(1);
  });
});

describe('searching notes as they change', () => {
  const withText = (path: string, content: string): Note => ({ ...note(path), content });
  const start = [withText('a.md', 'the fox'), withText('b.md', 'a dog'), withText('c.md', 'Fox hunt'), withText('d.md', '')];
  const typed = (notes: Note[], path: string, content: string) => notes.map((n) => (n.path === path ? { ...n, content } : n));

  it.each<[string, string, (notes: Note[]) => Note[], string?]>([
    ['a hit typed out of the search', 'fox', (notes) => typed(notes, 'a.md', 'the fo')],
    ['a note typed into the search', 'fox', (notes) => typed(notes, 'b.md', 'a dog and a FOX')],
    ['a hit typed into but still a hit', 'fox', (notes) => typed(notes, 'c.md', 'Fox hunts')],
    ['a note added', 'fox', (notes) => [withText('e.md', 'fox'), ...notes]],
    ['the notes reordered', 'fox', (notes) => [...notes].reverse()],
    ['another search text', 'fox', (notes) => notes, 'dog'],
    ['the search emptied', 'fox', (notes) => typed(notes, 'd.md', 'x'), '  '],
    ['a title that matches', 'd', (notes) => typed(notes, 'b.md', 'cat')],
  ])('after %s, finds what a full search finds', (_, text, change, nextText = text) => {
    const first = searchNotes(null, start, text);
    expect(first.found).toEqual(filterNotes(start, text));
    const next = change(start);
    expect(searchNotes(first, next, nextText).found).toEqual(filterNotes(next, nextText));
  });

  it('keeps the answer for the same list and reads only the changed note again', () => {
    const reads: string[] = [];
    const watched = (n: Note) => new Proxy(n, { get: (target, key) => (key === 'content' && reads.push(target.path), Reflect.get(target, key)) });
    const notes = start.map(watched);
    const first = searchNotes(null, notes, 'fox');
    expect(searchNotes(first, notes, 'fox')).toBe(first);
    reads.length = 0;
    const next = notes.map((n) => (n.path === 'b.md' ? watched({ ...start[1], content: 'fox' }) : n));
    expect(searchNotes(first, next, 'fox').found.map((n) => n.path)).toEqual(['a.md', 'b.md', 'c.md']);
    expect(reads).toEqual(['b.md']);
  });
});
