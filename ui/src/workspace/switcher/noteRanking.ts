// Ranks notes for the quick switcher and the link completion: fuzzy on title and path, ties
// broken by how recently the note was opened, then by title.

import { compareText } from '../../graph/collation';
import type { Note } from '../../graph';
import { fuzzyMatch, isSubsequence } from './fuzzyMatch';

/** A note prepared for matching: lower-cased title and path, computed once per note list. */
interface IndexedNote {
  note: Note;
  titleLower: string;
  pathLower: string;
  /** The note's place in title order (then path order): ties are broken by this number. */
  order: number;
}

/** The notes prepared for ranking, and their order by title for an empty query. */
export interface NoteRankIndex {
  readonly notes: readonly Note[];
  readonly entries: readonly IndexedNote[];
  readonly byTitle: readonly IndexedNote[];
  readonly byId: ReadonlyMap<string, Note>;
  /**
   * The notes the last query matched. A query typed one key further can only match among
   * them (every match keeps its characters in order), so each key searches what the key
   * before it left instead of the whole vault.
   */
  lastMatch: { needle: string; entries: readonly IndexedNote[] } | null;
}

export interface RankedNote {
  note: Note;
  score: number;
  /** Matched positions in the title; empty when the path matched better. */
  titlePositions: number[];
  /** Matched positions in the path, when the path matched better than the title. */
  pathPositions: number[];
}

/** A title hit counts more than the same hit in the path. */
const TITLE_WEIGHT = 2;

const indexCache = new WeakMap<readonly Note[], NoteRankIndex>();

/** The rank index of a note list, built once for each list. */
export function noteRankIndex(notes: readonly Note[]): NoteRankIndex {
  let index = indexCache.get(notes);
  if (!index) {
    const entries = notes.map((note) => ({ note, titleLower: note.title.toLowerCase(), pathLower: note.path.toLowerCase(), order: 0 }));
    const byTitle = [...entries].sort((a, b) => compareText(a.note.title, b.note.title) || compareText(a.note.path, b.note.path));
    byTitle.forEach((entry, position) => (entry.order = position));
    index = { notes, entries, byTitle, byId: new Map(notes.map((note) => [note.id, note])), lastMatch: null };
    indexCache.set(notes, index);
  }
  return index;
}

/**
 * The notes matching the query, best first, at most `limit`. An empty query lists the
 * recently opened notes (most recent first), then the others by title. `recent` is the list
 * of opened note ids, most recent first.
 */
export function rankNotes(index: NoteRankIndex, query: string, recent: readonly string[], limit: number): RankedNote[] {
  const recency = new Map<string, number>();
  recent.forEach((id, position) => recency.set(id, position));
  // Spaces only separate the parts typed: each part is matched in order, whatever lies between.
  const needle = query.toLowerCase().replace(/\s+/g, '');
  if (needle === '') return emptyQueryList(index, recent, limit);
  const hits: { entry: IndexedNote; score: number }[] = [];
  const last = index.lastMatch;
  const candidates = last && needle.startsWith(last.needle) ? last.entries : index.entries;
  for (const entry of candidates) {
    const score = bestScore(needle, entry);
    if (score !== null) hits.push({ entry, score });
  }
  index.lastMatch = { needle, entries: hits.map((hit) => hit.entry) };
  const rank = (id: string) => recency.get(id) ?? Number.MAX_SAFE_INTEGER;
  // Ordered by score alone first; only the hits that can reach the list are then ordered
  // fully. Title order was settled once for the index, so ties compare numbers, not texts.
  hits.sort((a, b) => b.score - a.score);
  const lowest = hits[Math.min(limit, hits.length) - 1]?.score ?? 0;
  const contenders = hits.filter((hit) => hit.score >= lowest);
  contenders.sort((a, b) => b.score - a.score || rank(a.entry.note.id) - rank(b.entry.note.id) || a.entry.order - b.entry.order);
  return contenders.slice(0, limit).map(({ entry, score }) => withPositions(needle, entry, score));
}

/** The cheap pass: the best of the title and path scores, without keeping positions. */
function bestScore(needle: string, entry: IndexedNote): number | null {
  // Most notes miss a query of a few letters: a plain in-order test rejects them before scoring.
  if (!isSubsequence(needle, 0, entry.pathLower, 0) && !isSubsequence(needle, 0, entry.titleLower, 0)) return null;
  const title = fuzzyMatch(needle, entry.note.title, entry.titleLower);
  const path = fuzzyMatch(needle, entry.note.path, entry.pathLower);
  if (!title && !path) return null;
  return Math.max(title ? title.score * TITLE_WEIGHT : -Infinity, path ? path.score : -Infinity);
}

function withPositions(needle: string, entry: IndexedNote, score: number): RankedNote {
  const title = fuzzyMatch(needle, entry.note.title, entry.titleLower);
  const path = fuzzyMatch(needle, entry.note.path, entry.pathLower);
  const titleWins = title !== null && (path === null || title.score * TITLE_WEIGHT >= path.score);
  return {
    note: entry.note,
    score,
    titlePositions: titleWins ? title.positions : [],
    pathPositions: titleWins || !path ? [] : path.positions,
  };
}

function emptyQueryList(index: NoteRankIndex, recent: readonly string[], limit: number): RankedNote[] {
  const listed = new Set<string>();
  const out: RankedNote[] = [];
  const push = (note: Note) => {
    listed.add(note.id);
    out.push({ note, score: 0, titlePositions: [], pathPositions: [] });
  };
  for (const id of recent) {
    const note = index.byId.get(id);
    if (note && !listed.has(id)) push(note);
    if (out.length >= limit) return out;
  }
  for (const entry of index.byTitle) {
    if (out.length >= limit) break;
    if (!listed.has(entry.note.id)) push(entry.note);
  }
  return out;
}

/** Splits a text into runs, each marked as matched or not, for highlighting. */
export function highlightRuns(text: string, positions: readonly number[]): { text: string; matched: boolean }[] {
  const marked = new Set(positions);
  const runs: { text: string; matched: boolean }[] = [];
  for (let i = 0; i < text.length; i += 1) {
    const matched = marked.has(i);
    const last = runs[runs.length - 1];
    if (last && last.matched === matched) last.text += text[i];
    else runs.push({ text: text[i], matched });
  }
  return runs;
}
