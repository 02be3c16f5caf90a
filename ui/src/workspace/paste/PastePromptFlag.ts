/**
 * The window-long "don't ask on paste" flag: once set it stays set until the window closes.
 * Plain state with listeners, so the banner and the paste handler share it without React.
 */
export class PastePromptFlag {
  private suppressed = false;
  private readonly listeners = new Set<() => void>();

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly isSuppressed = (): boolean => this.suppressed;

  suppress(): void {
    if (this.suppressed) return;
    this.suppressed = true;
    for (const listener of [...this.listeners]) listener();
  }
}
