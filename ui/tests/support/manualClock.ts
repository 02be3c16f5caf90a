// A clock for engine tests: time stands still until a test moves it on, and timers fire only then.

import type { Clock } from '../../src/workspace/clock';

/** Where every manual clock starts: 2024-01-01T00:00:00Z. */
export const START = Date.UTC(2024, 0, 1);

/** Lets every promise that can settle now do so. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
}

export class ManualClock implements Clock {
  time = START;
  private timers = new Map<number, { at: number; callback: () => void }>();
  private nextHandle = 1;

  now(): number {
    return this.time;
  }

  setTimer(callback: () => void, ms: number): unknown {
    const handle = this.nextHandle++;
    this.timers.set(handle, { at: this.time + ms, callback });
    return handle;
  }

  clearTimer(handle: unknown): void {
    this.timers.delete(handle as number);
  }

  /** Moves time on, firing due timers in order, and lets the answers they start settle. */
  async advance(ms: number): Promise<void> {
    const end = this.time + ms;
    while (this.fireNext(end)) await settle();
    this.time = end;
    await settle();
  }

  /** Moves time on and fires due timers in order, leaving what they start running. */
  advanceSync(ms: number): void {
    const end = this.time + ms;
    while (this.fireNext(end));
    this.time = end;
  }

  /** Fires the earliest timer due by `end`, with time at its due time; false when none is. */
  private fireNext(end: number): boolean {
    const due = [...this.timers].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
    if (!due) return false;
    this.timers.delete(due[0]);
    this.time = due[1].at;
    due[1].callback();
    return true;
  }
}
