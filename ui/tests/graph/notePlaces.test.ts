import { describe, expect, it } from 'vitest';
import { notePlaces } from '../../src/graph';
import { note } from './fixtures';

describe('notePlaces', () => {
  const notes = [note('a.md'), note('b.md'), note('c.md')];

  it('gives each id its place, an id that repeats its last place', () => {
    expect([...notePlaces(notes)]).toEqual([['a.md', 0], ['b.md', 1], ['c.md', 2]]);
    expect([...notePlaces([note('a.md'), note('b.md'), note('a.md')])]).toEqual([['a.md', 2], ['b.md', 1]]);
  });

  // A key typed into a note makes a new list of the same ids: it shares the places of the list
  // before it, so the modules that look notes up share one map.
  it.each([
    ['a note’s text changed', [notes[0], { ...notes[1], content: 'typed' }, notes[2]], true],
    ['the same list', notes, true],
    ['a note renamed', [notes[0], { ...notes[1], id: 'x.md', path: 'x.md' }, notes[2]], false],
    ['two notes swapped', [notes[1], notes[0], notes[2]], false],
    ['a note added', [...notes, note('d.md')], false],
  ])('after %s, the places are shared: %s', (_change, next, shared) => {
    const before = notePlaces(notes);
    const after = notePlaces(next);
    expect(after === before).toBe(shared);
    expect([...after]).toEqual(next.map((n, place) => [n.id, place]));
  });
});
