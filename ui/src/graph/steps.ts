/**
 * Drives a stepwise build (a generator that yields nothing between batches of work, and may
 * yield a value for its driver) for at most `ms`. Answers the first value it yields or what it
 * returns; null when the time ran out first, the build then waiting to be driven on.
 */
export function stepWithin<Y, R>(steps: Generator<Y | null | void, R, void>, now: () => number, ms: number): IteratorResult<Y, R> | null {
  const until = now() + ms;
  for (;;) {
    const step = steps.next();
    if (step.done || (step.value !== null && step.value !== undefined)) return step as IteratorResult<Y, R>;
    if (now() >= until) return null;
  }
}
