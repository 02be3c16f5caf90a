// One opening of the palette: its query, the matches and the highlight, and what Enter, a
// click and the arrows do. A new session starts with each opening.

import { clampHighlight, functionSearchName, matchCommands } from './paletteMatch';
import type { PaletteCommand } from './paletteCommands';

export interface PaletteView {
  query: string;
  matches: readonly PaletteCommand[];
  highlight: number;
}

export interface PaletteSessionDeps {
  commands: readonly PaletteCommand[];
  searchSymbols(name: string): void;
  close(): void;
}

export class PaletteSession {
  private view: PaletteView;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly deps: PaletteSessionDeps) {
    this.view = { query: '', matches: deps.commands, highlight: 0 };
  }

  getView = (): PaletteView => this.view;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** A new query; the highlight returns to the first match whenever the matches change. */
  setQuery(query: string): void {
    const matches = matchCommands(this.deps.commands, query);
    const same = matches.length === this.view.matches.length && matches.every((command, index) => command === this.view.matches[index]);
    this.update({ query, matches: same ? this.view.matches : matches, highlight: same ? this.view.highlight : 0 });
  }

  /** Down (+1) or Up (-1), never past either end. */
  move(step: number): void {
    this.highlightAt(this.view.highlight + step);
  }

  highlightAt(index: number): void {
    const highlight = clampHighlight(index, this.view.matches.length);
    if (highlight !== this.view.highlight) this.update({ highlight });
  }

  /** Enter: a function search, else the highlighted command; with neither the palette stays open. */
  enter(): void {
    const name = functionSearchName(this.view.query);
    if (name !== null) {
      this.deps.close();
      this.deps.searchSymbols(name);
      return;
    }
    this.choose(this.view.highlight);
  }

  /** Runs the command at `index` of the matches and closes the palette. */
  choose(index: number): void {
    const command = this.view.matches[index];
    if (!command) return;
    // Closed first, so that a command opening a dialog or taking the focus keeps it.
    this.deps.close();
    command.run();
  }

  private update(patch: Partial<PaletteView>): void {
    this.view = { ...this.view, ...patch };
    for (const listener of [...this.listeners]) listener();
  }
}
