/**
 * Runs an async task so that at most one run is active and at most one waits behind it:
 * requests that arrive while a run is active all share the single waiting run.
 */
export class CoalescingRunner {
  private active: Promise<void> | null = null;
  private waiting: Promise<void> | null = null;

  constructor(private readonly task: () => Promise<void>) {}

  /** Resolves once a run that started after this request has finished. */
  request(): Promise<void> {
    if (!this.active) return this.start();
    if (!this.waiting) {
      this.waiting = this.active.then(() => {
        this.waiting = null;
        return this.start();
      });
    }
    return this.waiting;
  }

  private start(): Promise<void> {
    const run = this.task()
      .catch(() => undefined)
      .finally(() => {
        if (this.active === run) this.active = null;
      });
    this.active = run;
    return run;
  }
}
