// The quick switcher's rows for a query: the ranked notes, then "Create note" for a title
// that no note has yet.

import type { Note } from '../../graph';
import { hasTitle, noteRankIndex, rankNotes, type RankedNote } from './noteRanking';

export const SWITCHER_LIMIT = 50;

/** How many rows are drawn at first, and how many more each time the list is scrolled to its end. */
export const ROW_PAGE = 20;

export type SwitcherRow = { kind: 'note'; ranked: RankedNote } | { kind: 'create'; title: string };

/** The rows for a query; the create row is offered when the trimmed query is no note's title. */
export function switcherRows(notes: readonly Note[], query: string, recent: readonly string[]): SwitcherRow[] {
  const index = noteRankIndex(notes);
  const rows: SwitcherRow[] = rankNotes(index, query, recent, SWITCHER_LIMIT).map((ranked) => ({ kind: 'note', ranked }));
  const title = query.trim();
  if (title !== '' && !hasTitle(index, title)) rows.push({ kind: 'create', title });
  return rows;
}

/** The label of the create row. */
export function createRowLabel(title: string): string {
  return `Create note “${title}”`;
}

/** The highlighted row after a move by `step`, wrapping around at both ends. */
export function moveHighlight(current: number, step: number, count: number): number {
  if (count === 0) return 0;
  return (((current + step) % count) + count) % count;
}

/**
 * How many of `count` rows to draw: the rows asked for (a page, grown as the list is scrolled),
 * and always up to the highlighted one. A key then draws a screenful of rows, not the whole list.
 */
export function drawnRowCount(count: number, asked: number, highlight: number): number {
  return Math.min(count, Math.max(asked, highlight + 1));
}
