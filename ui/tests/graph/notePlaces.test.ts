import { describe, expect, it } from 'vitest';
import { notePlaces, noteTitled, titlePlaces, type NotePlaces } from '../../src/graph';
import { note } from './fixtures';

const byKey = (pairs: [string, number][]) => pairs.sort(([a], [b]) => (a < b ? -1 : 1));
const entries = (places: NotePlaces) => byKey([...places.entries()]);

describe('notePlaces', () => {
  const notes = [note('a.md'), note('b.md'), note('c.md')];

  it('gives each id its place, an id that repeats its last place', () => {
    expect(entries(notePlaces(notes))).toEqual([['a.md', 0], ['b.md', 1], ['c.md', 2]]);
    const repeated = notePlaces([note('a.md'), note('b.md'), note('a.md')]);
    expect([entries(repeated), repeated.size, repeated.get('a.md'), repeated.has('x.md')]).toEqual([[['a.md', 2], ['b.md', 1]], 2, 2, false]);
  });

  // Keys that mean something to a plain object are plain keys here.
  it.each(['__proto__', 'constructor', 'toString', '2024', 'hasOwnProperty'])('keeps the key %j like any other', (key) => {
    const places = titlePlaces([note('a.md', '', 'other'), note('b.md', '', key)]);
    expect([places.get(key), places.has(key), places.size, places.get('valueOf')]).toEqual([1, true, 2, undefined]);
  });

  // A key typed into a note makes a new list of the same ids: it shares the places of the list
  // before it, so the modules that look notes up share one map.
  it.each([
    ['a note’s text changed', [notes[0], { ...notes[1], content: 'typed' }, notes[2]], true],
    ['the same list', notes, true],
    ['a note renamed', [notes[0], { ...notes[1], id: 'x.md', path: 'x.md' }, notes[2]], false],
    ['two notes swapped', [notes[1], notes[0], notes[2]], false],
    ['a note added', [...notes, note('d.md')], false],
  ])('after %s, whether the places are shared', (_change, next, shared) => {
    const before = notePlaces(notes);
    const after = notePlaces(next);
    expect(after === before).toBe(shared);
    expect(entries(after)).toEqual(byKey(next.map((n, place): [string, number] => [n.id, place])));
  });
});

describe('noteTitled', () => {
  const notes = [note('a.md', '', 'Alpha'), note('b.md', '', 'Beta'), note('c.md', '', 'Alpha'), note('d.md', '', '')];
  it.each([
    ['a title', 'Beta', 'b.md'],
    ['a title two notes share: the later one', 'Alpha', 'c.md'],
    ['another case', 'alpha', undefined],
    ['no note', 'Gamma', undefined],
    ['the empty target, even beside an untitled note', '', undefined],
  ])('%s', (_name, target, id) => {
    expect(noteTitled(notes, target)?.id).toBe(id);
  });
});
