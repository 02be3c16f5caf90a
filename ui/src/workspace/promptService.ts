/** One question waiting for a typed answer. */
export interface PromptRequest {
  label: string;
  initial: string;
}

/**
 * The workspace's own text prompt: `ask` resolves with the typed text, or null when the
 * prompt is cancelled. A new question cancels one still open.
 */
export class PromptService {
  private current: (PromptRequest & { resolve: (answer: string | null) => void }) | null = null;
  private readonly listeners = new Set<() => void>();

  getRequest = (): PromptRequest | null => this.current;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  ask = (label: string, initial: string): Promise<string | null> => {
    this.answer(null);
    return new Promise((resolve) => {
      this.current = { label, initial, resolve };
      this.notify();
    });
  };

  answer(text: string | null): void {
    const current = this.current;
    if (!current) return;
    this.current = null;
    current.resolve(text);
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}
