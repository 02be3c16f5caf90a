// The notes opened in this window: back and forward through them, and the most recent first.

/** How many notes the window remembers for going back and for the recent list. */
export const HISTORY_LIMIT = 200;

/**
 * A browser-like history of opened notes. Opening a note after going back drops the notes
 * ahead; going back or forward skips notes that no longer exist.
 */
export class NoteHistory {
  private entries: string[] = [];
  private index = -1;
  private recent: string[] = [];

  /** The note now open, or null before any. */
  current(): string | null {
    return this.entries[this.index] ?? null;
  }

  /** Records that a note was opened (a repeat of the current one changes nothing). */
  visit(id: string): void {
    if (id === '') return;
    this.touch(id);
    if (this.current() === id) return;
    this.entries = this.entries.slice(0, this.index + 1);
    this.entries.push(id);
    if (this.entries.length > HISTORY_LIMIT) this.entries.shift();
    this.index = this.entries.length - 1;
  }

  /** Moves back to the nearest earlier note that still exists; null when there is none. */
  back(exists: (id: string) => boolean): string | null {
    return this.step(-1, exists);
  }

  /** Moves forward to the nearest later note that still exists; null when there is none. */
  forward(exists: (id: string) => boolean): string | null {
    return this.step(1, exists);
  }

  canGoBack(): boolean {
    return this.index > 0;
  }

  canGoForward(): boolean {
    return this.index < this.entries.length - 1;
  }

  /** Opened notes, the most recent first, each once. */
  recentIds(): readonly string[] {
    return this.recent;
  }

  private step(direction: 1 | -1, exists: (id: string) => boolean): string | null {
    for (let i = this.index + direction; i >= 0 && i < this.entries.length; i += direction) {
      if (!exists(this.entries[i])) continue;
      this.index = i;
      this.touch(this.entries[i]);
      return this.entries[i];
    }
    return null;
  }

  private touch(id: string): void {
    if (this.recent[0] === id) return;
    this.recent = [id, ...this.recent.filter((other) => other !== id)].slice(0, HISTORY_LIMIT);
  }
}
