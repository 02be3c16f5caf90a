import { describe, expect, it } from 'vitest';
import type { Note } from '../../src/graph';
import { STORAGE_KEYS, WorkspaceStorage } from '../../src/workspace/webStorage';
import { MemoryStorage } from './fakes';

const note = (id: string, content: string): Note => ({ id, title: id, path: `${id}.md`, content, updatedAt: '2024-05-01T10:00:00.000Z' });
const base = [note('a', '# A\n'), note('b', 'quote " and \\ back\n'), note('c', '')];

describe('the notes cache in web storage', () => {
  it.each<[string, (notes: Note[]) => Note[]]>([
    ['one note typed into', (notes) => notes.map((n) => (n.id === 'b' ? { ...n, content: `${n.content}more\n` } : n))],
    ['a note added first', (notes) => [note('new', 'fresh'), ...notes]],
    ['a note removed', (notes) => notes.filter((n) => n.id !== 'a')],
    ['notes reordered', (notes) => [...notes].reverse()],
    ['a note renamed', (notes) => notes.map((n) => (n.id === 'c' ? { ...n, title: 'See', path: 'See.md' } : n))],
  ])('stores exactly the notes after %s, reusing the unchanged notes', (_, change) => {
    const storage = new MemoryStorage();
    const cache = new WorkspaceStorage(storage, () => {});
    cache.writeNotes(base);
    const next = change(base);
    cache.writeNotes(next);
    expect(storage.getItem(STORAGE_KEYS.notes)).toBe(JSON.stringify(next));
    expect(cache.readNotes()).toEqual(next);
  });
});
