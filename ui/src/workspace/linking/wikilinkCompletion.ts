// What `[[` completion offers: note titles ranked as in the quick switcher, and after
// `[[Title#` that note's headings. Pure: the editor extension turns these into completions.

import { extractOutline, noteTitled, type Note } from '../../graph';
import { fuzzyMatch } from '../switcher/fuzzyMatch';
import { noteRankIndex, rankNotesOnly } from '../switcher/noteRanking';

/** The unfinished wikilink just before the cursor, read from the line's text up to it. */
export type WikilinkQuery =
  | { kind: 'title'; query: string; /** offset in the line where the query starts */ start: number }
  | { kind: 'heading'; title: string; query: string; start: number };

const OPEN_TITLE = /\[\[([^[\]|#]*)$/;
const OPEN_HEADING = /\[\[([^[\]|#]+)#([^[\]|#]*)$/;

/** The open link the cursor is in, or null when the text before it opens none. */
export function wikilinkQueryAt(lineBefore: string): WikilinkQuery | null {
  const heading = OPEN_HEADING.exec(lineBefore);
  if (heading) return { kind: 'heading', title: heading[1].trim(), query: heading[2], start: lineBefore.length - heading[2].length };
  const title = OPEN_TITLE.exec(lineBefore);
  if (title) return { kind: 'title', query: title[1], start: lineBefore.length - title[1].length };
  return null;
}

export interface LinkCompletion {
  label: string;
  /** Shown beside the label: the note's folder, or the heading level. */
  detail?: string;
  /** Whether choosing it ends the link (a title may still get a heading after "#"). */
  text: string;
}

export const COMPLETION_LIMIT = 50;

/** Titles for `[[query`, best first. */
export function titleCompletions(notes: readonly Note[], query: string, recent: readonly string[]): LinkCompletion[] {
  return rankNotesOnly(noteRankIndex(notes), query, recent, COMPLETION_LIMIT).map((note) => {
    const folder = note.path.includes('/') ? note.path.slice(0, note.path.lastIndexOf('/')) : undefined;
    return { label: note.title, detail: folder, text: note.title };
  });
}

/** The headings of the note `title` names for `[[title#query`, in text order when the query is
 *  empty and best first otherwise; none when the title names no note. */
export function headingCompletions(notes: readonly Note[], title: string, query: string): LinkCompletion[] {
  // Asked on every key after `[[title#`: the shared title places, not a new map of the vault.
  const note = noteTitled(notes, title);
  if (!note) return [];
  const needle = query.trim().toLowerCase();
  const scored = extractOutline(note.content)
    .map((entry, order) => ({ entry, order, match: fuzzyMatch(needle, entry.label) }))
    .filter((item) => item.match !== null);
  if (needle !== '') scored.sort((a, b) => b.match!.score - a.match!.score || a.order - b.order);
  return scored.slice(0, COMPLETION_LIMIT).map(({ entry }) => ({ label: entry.label, detail: `H${entry.depth}`, text: entry.label }));
}

/**
 * The text that finishes a link when a completion is chosen, given the text right after the
 * cursor: the closing brackets already there (from bracket closing) are taken over, never doubled.
 */
export function finishLink(text: string, after: string): { insert: string; replaceAfter: number } {
  const replaceAfter = after.startsWith(']]') ? 2 : after.startsWith(']') ? 1 : 0;
  return { insert: `${text}]]`, replaceAfter };
}
