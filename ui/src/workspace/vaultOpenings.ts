// Which vault is open, one opening at a time. Answers of the core come back after any number
// of awaits; one asked for an earlier opening (another vault, or this one opened again and
// listed afresh) would be written into what is shown now, so it is dropped instead.

/** One opening of a vault. Each opening is a new value, even of the same folder. */
export interface VaultOpening {
  readonly vault: string;
}

/** What a question to the core gave, while its opening is still the open one. */
export type VaultAnswer<T> = { ok: true; value: T } | { ok: false; error: unknown };

export interface VaultOpeningsDeps {
  invoke: (command: string, args?: Record<string, unknown>) => Promise<unknown>;
  log: (message: string, error?: unknown) => void;
}

export class VaultOpenings {
  private latest: VaultOpening | null = null;

  constructor(private readonly deps: VaultOpeningsDeps) {}

  /** A vault's listing is about to be shown: from now on only its answers count. */
  open(vault: string): VaultOpening {
    this.latest = { vault };
    return this.latest;
  }

  /** Nothing is open any more (the store is disposed): every answer still out is dropped. */
  close(): void {
    this.latest = null;
  }

  current(): VaultOpening | null {
    return this.latest;
  }

  isCurrent(opening: VaultOpening): boolean {
    return opening === this.latest;
  }

  /**
   * Asks about the opening's vault; null once another opening took its place, whether the
   * question was answered or failed. A failure is logged with the fixed text `failure`.
   */
  async ask<T>(opening: VaultOpening, question: (vault: string) => Promise<T>, failure: string): Promise<VaultAnswer<T> | null> {
    let answer: VaultAnswer<T>;
    try {
      answer = { ok: true, value: await question(opening.vault) };
    } catch (error) {
      answer = { ok: false, error };
    }
    if (!this.isCurrent(opening)) return null;
    if (!answer.ok) this.deps.log(failure, answer.error);
    return answer;
  }

  /** `ask` with one core command, given the opening's vault as its `vault` argument. */
  call<T = unknown>(opening: VaultOpening, command: string, args: Record<string, unknown>, failure: string): Promise<VaultAnswer<T> | null> {
    return this.ask(opening, (vault) => this.deps.invoke(command, { vault, ...args }) as Promise<T>, failure);
  }
}
