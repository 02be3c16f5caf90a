import { afterEach, describe, expect, it, vi } from 'vitest';
import { MOST_KEPT_ENTRIES, SHORTEST_RECORDED_MS, timedTask, timeTask, timeTaskThroughMicrotasks } from '../../src/graph/taskTiming';

const graphMeasures = () => performance.getEntriesByType('measure').filter((entry) => entry.name.startsWith('graph:'));

/** A clock that moves by `ms` between each two reads. */
function steppingClock(ms: number) {
  let at = 1000;
  return vi.spyOn(performance, 'now').mockImplementation(() => (at += ms));
}

afterEach(() => {
  vi.restoreAllMocks();
  performance.clearMeasures();
});

describe('timeTask', () => {
  it.each([
    ['a task of a frame is recorded', 16, 1],
    ['a task of exactly the shortest recorded length is recorded', SHORTEST_RECORDED_MS, 1],
    ['a shorter task leaves no entry', SHORTEST_RECORDED_MS / 2, 0],
  ])('%s', (_name, ms, entries) => {
    steppingClock(ms);
    expect(timeTask('build', () => 42)).toBe(42);
    const measures = graphMeasures();
    expect(measures).toHaveLength(entries);
    if (entries) expect([measures[0].name, measures[0].duration]).toEqual(['graph:build', ms]);
  });

  it('records a task that throws, and lets the error through', () => {
    steppingClock(5);
    expect(() =>
      timeTask('merge', () => {
        throw new Error('broken');
      }),
    ).toThrow('broken');
    expect(graphMeasures().map((entry) => entry.name)).toEqual(['graph:merge']);
  });

  it('times every run of a timed callback with its arguments', () => {
    steppingClock(3);
    const seen: number[] = [];
    const callback = timedTask('artifact-send', (value: number) => void seen.push(value));
    callback(1);
    callback(2);
    expect(seen).toEqual([1, 2]);
    expect(graphMeasures()).toHaveLength(2);
  });

  it('can time a task through the microtasks it queued, as a render after listeners', async () => {
    let at = 1000;
    vi.spyOn(performance, 'now').mockImplementation(() => at);
    timeTaskThroughMicrotasks('listeners', () => {
      at += 2;
      queueMicrotask(() => void (at += 10));
    });
    await Promise.resolve();
    expect(graphMeasures().map((entry) => [entry.name, entry.duration])).toEqual([['graph:listeners', 12]]);
  });

  it('drops its old entries once they pile up, keeping the newest', () => {
    steppingClock(2);
    const runs = 2 * MOST_KEPT_ENTRIES + 1;
    for (let i = 0; i < runs; i += 1) timeTask(i < runs - 1 ? 'facts' : 'listeners', () => undefined);
    const names = graphMeasures().map((entry) => entry.name);
    expect(names.length).toBeGreaterThan(0);
    expect(names.length).toBeLessThanOrEqual(MOST_KEPT_ENTRIES);
    expect(names.at(-1)).toBe('graph:listeners');
  });
});
