// Which commands a query leaves, and whether the query is a function search instead.

import type { PaletteCommand } from './paletteCommands';

/** The commands whose label holds the trimmed query, any letter case; all of them for an empty query. */
export function matchCommands(commands: readonly PaletteCommand[], query: string): readonly PaletteCommand[] {
  const needle = query.trim().toLowerCase();
  if (needle === '') return commands;
  return commands.filter((command) => command.label.toLowerCase().includes(needle));
}

const FUNCTION_SEARCH = /^(?:functions?|(?:functions?|fn)\s+(.*))$/is;

/**
 * The name a function search asks for ("" for every function), or null when the query is no
 * function search: "function" or "functions" alone, or either of them or "fn" followed by white
 * space and an optional name. "fn" alone is a command query like any other.
 */
export function functionSearchName(query: string): string | null {
  const match = FUNCTION_SEARCH.exec(query.trim());
  if (!match) return null;
  return (match[1] ?? '').trim();
}

/** The highlight after a move by `step`, kept between the first and the last match. */
export function clampHighlight(index: number, count: number): number {
  return Math.max(0, Math.min(index, count - 1));
}
