/**
 * Every piece of work the graph runs on the page after a change is timed here, as User Timing
 * measures named "graph:<task>", so the browser's tools and the benches can tell which of the
 * graph's tasks held the page and for how long. Only tasks of a millisecond or more leave an
 * entry (shorter ones cannot cost a frame), and the entries are dropped once they pile up, so
 * the timing stays in the product at the cost of two clock reads per task.
 */

export const GRAPH_TASK_PREFIX = 'graph:';

/** Shorter tasks leave no entry. */
export const SHORTEST_RECORDED_MS = 1;

/** Entries recorded before the graph's measures are cleared and counting starts again. */
export const MOST_KEPT_ENTRIES = 2000;

type Timing = Pick<Performance, 'now' | 'measure' | 'clearMeasures'>;

const page: Timing | null =
  typeof performance !== 'undefined' && typeof performance.measure === 'function' && typeof performance.clearMeasures === 'function'
    ? performance
    : null;

let kept = 0;
const names = new Set<string>();

/** Runs `task`, recording how long it took as the measure "graph:<name>"; answers what it answers. */
export function timeTask<T>(name: string, task: () => T): T {
  if (page === null) return task();
  const start = page.now();
  try {
    return task();
  } finally {
    record(page, GRAPH_TASK_PREFIX + name, start, page.now());
  }
}

/**
 * `timeTask` for work that hands some of itself on to microtasks (React renders what listeners
 * told it in a microtask after them): the measure ends once the microtasks queued by `task` ran.
 */
export function timeTaskThroughMicrotasks(name: string, task: () => void): void {
  if (page === null) return task();
  const start = page.now();
  try {
    task();
  } finally {
    queueMicrotask(() => record(page, GRAPH_TASK_PREFIX + name, start, page.now()));
  }
}

/** `task` as a function that times each of its runs (timer and message callbacks). */
export function timedTask<A extends unknown[]>(name: string, task: (...args: A) => void): (...args: A) => void {
  return (...args: A) => timeTask(name, () => task(...args));
}

function record(timing: Timing, name: string, start: number, end: number): void {
  if (end - start < SHORTEST_RECORDED_MS) return;
  if (kept >= MOST_KEPT_ENTRIES) {
    for (const old of names) timing.clearMeasures(old);
    kept = 0;
  }
  try {
    timing.measure(name, { start, end });
    names.add(name);
    kept += 1;
  } catch {
    // A page whose User Timing takes no start and end only loses the figure.
  }
}
