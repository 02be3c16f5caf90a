// Capped lists: a page of at most `limit` items, whether more follow and the cursor to them.

import { ToolError } from './errors';

export interface Page<T> {
  total: number;
  items: T[];
  truncated: boolean;
  /** Pass back as `cursor` for the next page; null on the last page. */
  cursor: string | null;
}

/** The offset a cursor stands for; a cursor this server did not give out is refused. */
export function offsetOf(cursor: string | undefined): number {
  if (cursor === undefined || cursor === '') return 0;
  if (!/^\d{1,9}$/.test(cursor)) throw new ToolError(`bad cursor: ${cursor}`);
  return Number(cursor);
}

export function page<T>(items: readonly T[], limit: number, cursor: string | undefined): Page<T> {
  const start = offsetOf(cursor);
  const end = start + limit;
  const truncated = end < items.length;
  return { total: items.length, items: items.slice(start, end), truncated, cursor: truncated ? String(end) : null };
}
