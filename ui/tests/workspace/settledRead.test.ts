import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SETTLE_QUIET_MS, SettledRead } from '../../src/workspace/useSettledValue';

/** A source of one note's id and text, with listeners, as the workspace is. */
function source(id = 'a', text = '') {
  const listeners = new Set<() => void>();
  const state = { id, text };
  return {
    state,
    subscribe: (listener: () => void) => (listeners.add(listener), () => void listeners.delete(listener)),
    set(patch: Partial<typeof state>) {
      Object.assign(state, patch);
      listeners.forEach((listener) => listener());
    },
    listeners,
  };
}

function follow(from: ReturnType<typeof source>) {
  const read = new SettledRead(from, () => ({ ...from.state }), (value) => value.id);
  const seen: string[] = [];
  const stop = read.subscribe(() => seen.push(`${read.getSnapshot().id}:${read.getSnapshot().text}`));
  return { read, seen, stop };
}

beforeEach(() => void vi.useFakeTimers());
afterEach(() => void vi.useRealTimers());

describe('settled read', () => {
  it('passes on typing once it pauses, not for each key', () => {
    const from = source();
    const { read, seen } = follow(from);
    for (const text of ['h', 'he', 'hel', 'hell']) {
      from.set({ text });
      vi.advanceTimersByTime(SETTLE_QUIET_MS - 1);
    }
    expect(seen).toEqual([]);
    expect(read.getSnapshot().text).toBe('');
    vi.advanceTimersByTime(1);
    expect(seen).toEqual(['a:hell']);
  });

  it('passes on another identity at once, and drops the typing still waiting', () => {
    const from = source();
    const { seen } = follow(from);
    from.set({ text: 'typed' });
    from.set({ id: 'b', text: 'other note' });
    expect(seen).toEqual(['b:other note']);
    vi.advanceTimersByTime(SETTLE_QUIET_MS * 2);
    expect(seen).toEqual(['b:other note']);
  });

  it('waits for nothing when the value comes back to the one passed on', () => {
    const from = source('a', 'x');
    const { seen } = follow(from);
    from.set({ text: 'xy' });
    from.set({ text: 'x' });
    vi.advanceTimersByTime(SETTLE_QUIET_MS * 2);
    expect(seen).toEqual([]);
  });

  it('sees a change made before it was subscribed, and stops its timer and listener when unsubscribed', () => {
    const from = source();
    const read = new SettledRead(from, () => ({ ...from.state }), (value) => value.id);
    from.state.id = 'b';
    const listener = vi.fn();
    const stop = read.subscribe(listener);
    expect(read.getSnapshot().id).toBe('b');
    from.set({ text: 'typed' });
    stop();
    vi.advanceTimersByTime(SETTLE_QUIET_MS * 2);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(from.listeners.size).toBe(0);
    expect(vi.getTimerCount()).toBe(0);
  });
});
