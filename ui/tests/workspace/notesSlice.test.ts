import { describe, expect, it } from 'vitest';
import type { Note } from '../../src/graph';
import { NotesSlice, type NotesState } from '../../src/workspace/notesSlice';

const note = (id: string, content = ''): Note => ({ id, title: id, path: `${id}.md`, content, updatedAt: '' });

function slice(notes: Note[], activeNoteId: string) {
  let state: NotesState = { notes, folders: [], activeNoteId, renaming: false, unreadable: {}, folderToReveal: null };
  const notesSlice = new NotesSlice({ read: () => state, write: (patch) => void (state = { ...state, ...patch }) });
  return { notesSlice, state: () => state };
}

describe('notes slice: the active note', () => {
  // Each case asks once (so the place is remembered), changes the list or the id, and asks again.
  const cases: [string, (s: ReturnType<typeof slice>) => void, string | null][] = [
    ['the list reordered', (s) => s.notesSlice.write({ notes: [...s.state().notes].reverse() }), 'c'],
    ['a note put before it', (s) => s.notesSlice.putFirst(note('new')), 'new'],
    ['another note chosen', (s) => s.notesSlice.select('a'), 'a'],
    ['the active note removed', (s) => s.notesSlice.remove('c'), 'a'],
    ['the active id gone from the list', (s) => s.notesSlice.write({ notes: [note('x'), note('y')] }), 'x'],
    ['every note gone', (s) => s.notesSlice.write({ notes: [] }), null],
  ];
  it.each(cases)('is found again after %s', (_, change, expected) => {
    const s = slice([note('a'), note('b'), note('c')], 'c');
    expect(s.notesSlice.active()?.id).toBe('c');
    change(s);
    expect(s.notesSlice.active()?.id ?? null).toBe(expected);
  });

  it('gives the typed text to the active note only, in its place', () => {
    const s = slice([note('a', 'one'), note('b', 'two'), note('c', 'three')], 'b');
    for (const text of ['two!', 'two!!', 'two!!!']) s.notesSlice.setContent(s.notesSlice.active()!, text, 0);
    expect(s.state().notes.map((n) => n.content)).toEqual(['one', 'two!!!', 'three']);
    // A note that is not the remembered one still gets its text.
    s.notesSlice.setContent(s.state().notes[2], 'three!', 0);
    expect(s.state().notes.map((n) => n.content)).toEqual(['one', 'two!!!', 'three!']);
  });
});
