/** Time and timers, injected so the workspace runs the same in the app and in tests. */
export interface Clock {
  now(): number;
  setTimer(callback: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

/** The page's own clock. */
export const systemClock: Clock = {
  now: () => Date.now(),
  setTimer: (callback, ms) => setTimeout(callback, ms),
  clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/** Runs a task once, a quiet period after the last call to `schedule`. */
export class Debouncer {
  private handle: unknown = null;

  constructor(
    private readonly clock: Clock,
    private readonly quietMs: number,
    private readonly task: () => void,
  ) {}

  /** Starts the quiet period again. */
  schedule(): void {
    this.cancel();
    this.handle = this.clock.setTimer(() => {
      this.handle = null;
      this.task();
    }, this.quietMs);
  }

  /** True while a run is waiting for its quiet period to end. */
  get pending(): boolean {
    return this.handle !== null;
  }

  cancel(): void {
    if (this.handle === null) return;
    this.clock.clearTimer(this.handle);
    this.handle = null;
  }
}
