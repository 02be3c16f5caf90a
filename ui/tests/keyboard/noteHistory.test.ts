import { describe, expect, it } from 'vitest';
import { NoteHistory } from '../../src/workspace/history/noteHistory';

const all = () => true;

describe('back and forward through opened notes', () => {
  it('goes back and forward, and opening a note after going back drops the forward list', () => {
    const history = new NoteHistory();
    for (const id of ['a', 'b', 'c']) history.visit(id);
    expect(history.back(all)).toBe('b');
    expect(history.back(all)).toBe('a');
    expect(history.back(all)).toBeNull();
    expect(history.forward(all)).toBe('b');
    history.visit('d');
    expect(history.canGoForward()).toBe(false);
    expect(history.forward(all)).toBeNull();
    expect(history.back(all)).toBe('b');
    expect(history.back(all)).toBe('a');
  });

  it('skips notes that no longer exist and ignores repeats of the current note', () => {
    const history = new NoteHistory();
    for (const id of ['a', 'b', 'b', 'c']) history.visit(id);
    expect(history.back((id) => id !== 'b')).toBe('a');
    expect(history.forward((id) => id !== 'b')).toBe('c');
    expect(history.current()).toBe('c');
  });

  it('keeps the opened notes most recent first, each once', () => {
    const history = new NoteHistory();
    for (const id of ['a', 'b', 'a', 'c']) history.visit(id);
    expect(history.recentIds()).toEqual(['c', 'a', 'b']);
    history.back(all);
    expect(history.recentIds()).toEqual(['a', 'c', 'b']);
  });
});
