// Ranks notes for the quick switcher and the link completion: fuzzy on title and path, ties
// broken by how recently the note was opened, then by title.

import { compareText } from '../../graph/collation';
import { notePlaces, titlePlaces, type Note } from '../../graph';
import { BestOf } from './bestOf';
import { fuzzyMatch, fuzzyScore, isSubsequence } from './fuzzyMatch';
import { needleOf, scoreCeiling, textProfile, type Needle, type TextProfile } from './scoreCeiling';

/**
 * A note prepared for matching: its id, title and path with lower-cased copies. It holds no
 * note, only the note's place in the list, so that lists differing only in the notes' texts
 * (every key typed into a note makes one) share the prepared entries.
 */
interface IndexedNote {
  id: string;
  title: string;
  path: string;
  titleLower: string;
  pathLower: string;
  titleProfile: TextProfile;
  pathProfile: TextProfile;
  /** The profiles' character sets again, on the entry itself: nearly every note a key looks at
   *  is turned away by these alone, and reading them from here saves a load per text. */
  titleCharacters: number;
  pathCharacters: number;
  /** The ranking call that last marked this note as recently opened, and its place in that
   *  call's recent list: a call marks its few recent notes instead of looking every
   *  candidate up by id. */
  recentMark: number;
  recentPlace: number;
  /** The note's place in the note list. */
  position: number;
  /** The note's place in title order (then path order): ties are broken by this number. */
  order: number;
}

/** The notes prepared for ranking, and their order by title for an empty query. */
export interface NoteRankIndex {
  readonly notes: readonly Note[];
  readonly entries: readonly IndexedNote[];
  readonly byTitle: readonly IndexedNote[];
  /**
   * The notes each query of the current typing matched, each needle a prefix of the next. A
   * query typed one key further can only match among the notes its prefix matched (every
   * match keeps its characters in order), so a key, or a key erased, searches what a shorter
   * query left instead of the whole vault.
   */
  readonly narrowed: { needle: string; entries: readonly IndexedNote[] }[];
}

export interface RankedNote {
  note: Note;
  score: number;
  /** Matched positions in the title; empty when the path matched better. */
  titlePositions: number[];
  /** Matched positions in the path, when the path matched better than the title. */
  pathPositions: number[];
}

/** The recency of a note not in the recent list: after every one that is. */
const NEVER_OPENED = Number.MAX_SAFE_INTEGER;

/** A title hit counts more than the same hit in the path. */
const TITLE_WEIGHT = 2;

const indexCache = new WeakMap<readonly Note[], NoteRankIndex>();
/** The index built last: a new list with the same notes in the same places reuses its entries. */
let latest: NoteRankIndex | null = null;

/** The rank index of a note list, built once for each list. */
export function noteRankIndex(notes: readonly Note[]): NoteRankIndex {
  let index = indexCache.get(notes);
  if (!index) {
    index = latest && sameTitlesAndPaths(latest, notes) ? { ...latest, notes } : buildIndex(notes);
    indexCache.set(notes, index);
  }
  latest = index;
  return index;
}

function buildIndex(notes: readonly Note[]): NoteRankIndex {
  const entries = notes.map(({ id, title, path }, position): IndexedNote => {
    const titleProfile = textProfile(title, title.toLowerCase());
    const pathProfile = textProfile(path, path.toLowerCase());
    return {
      id,
      title,
      path,
      titleLower: title.toLowerCase(),
      pathLower: path.toLowerCase(),
      titleProfile,
      pathProfile,
      titleCharacters: titleProfile.characters,
      pathCharacters: pathProfile.characters,
      recentMark: 0,
      recentPlace: NEVER_OPENED,
      position,
      order: 0,
    };
  });
  const byTitle = [...entries].sort((a, b) => compareText(a.title, b.title) || compareText(a.path, b.path));
  byTitle.forEach((entry, order) => (entry.order = order));
  return {
    notes,
    entries,
    byTitle,
    narrowed: [],
  };
}

function sameTitlesAndPaths(index: NoteRankIndex, notes: readonly Note[]): boolean {
  const { entries } = index;
  if (entries.length !== notes.length) return false;
  for (let i = 0; i < notes.length; i += 1) {
    const note = notes[i];
    const entry = entries[i];
    if (note !== index.notes[i] && (note.id !== entry.id || note.title !== entry.title || note.path !== entry.path)) return false;
  }
  return true;
}

/** Whether a note of the indexed list has exactly this title. */
export function hasTitle(index: NoteRankIndex, title: string): boolean {
  return titlePlaces(index.notes).has(title);
}

interface Hit {
  entry: IndexedNote;
  score: number;
  recency: number;
}

/** Best score first, then the most recently opened, then title order. */
function better(a: Hit, b: Hit): boolean {
  if (a.score !== b.score) return a.score > b.score;
  return winsTie(a.recency, a.entry, b);
}

/** Whether a note of this recency ranks before `b` when their scores are equal. */
function winsTie(recency: number, entry: IndexedNote, b: Hit): boolean {
  if (recency !== b.recency) return recency < b.recency;
  return entry.order < b.entry.order;
}

/**
 * The notes matching the query, best first, at most `limit`. An empty query lists the
 * recently opened notes (most recent first), then the others by title. `recent` is the list
 * of opened note ids, most recent first.
 */
export function rankNotes(index: NoteRankIndex, query: string, recent: readonly string[], limit: number): RankedNote[] {
  return rankEntries(index, query, recent, limit).map(({ entry, score }) => withPositions(index, query, entry, score));
}

/** The notes `rankNotes` gives, in its order, without the matched positions. */
export function rankNotesOnly(index: NoteRankIndex, query: string, recent: readonly string[], limit: number): Note[] {
  return rankEntries(index, query, recent, limit).map(({ entry }) => index.notes[entry.position]);
}

function rankEntries(index: NoteRankIndex, query: string, recent: readonly string[], limit: number): { entry: IndexedNote; score: number }[] {
  const needle = queryNeedle(query);
  if (needle === '') return emptyQueryList(index, recent, limit);
  const mark = markRecent(index, recent);
  const best = new BestOf<Hit>(limit, better);
  const matched: IndexedNote[] = [];
  const profiled = needleOf(needle);
  for (const entry of candidatesFor(index, needle)) {
    // Most notes miss a query of a few letters: the character sets and a plain in-order test
    // reject them before scoring.
    const inTitle = holds(profiled, entry.titleLower, entry.titleCharacters);
    if (!inTitle && !holds(profiled, entry.pathLower, entry.pathCharacters)) continue;
    matched.push(entry);
    const titleCeiling = inTitle ? scoreCeiling(profiled, entry.titleProfile, entry.titleLower) * TITLE_WEIGHT : -Infinity;
    const pathCeiling = holdsCharacters(profiled, entry.pathCharacters) ? scoreCeiling(profiled, entry.pathProfile, entry.pathLower) : -Infinity;
    const ceiling = Math.max(titleCeiling, pathCeiling);
    const worst = best.full ? best.worst()! : null;
    // Most hits cannot make the list, and their ceiling tells so without scoring them.
    if (worst && ceiling < worst.score) continue;
    const entryRecency = entry.recentMark === mark ? entry.recentPlace : NEVER_OPENED;
    // A hit that ties the worst row kept ranks after it unless it wins the tie, which recency
    // and title order settle without scoring.
    const tieWins = !worst || winsTie(entryRecency, entry, worst);
    if (worst && ceiling === worst.score && !tieWins) continue;
    const score = scoreReaching(profiled, entry, titleCeiling, pathCeiling, worst ? worst.score : -Infinity, tieWins);
    if (score !== null) best.offer({ entry, score, recency: entryRecency });
  }
  const { narrowed } = index;
  if (narrowed.at(-1)?.needle === needle) narrowed.pop();
  narrowed.push({ needle, entries: matched });
  return best.sorted();
}

/** The query as matched: lower case, and spaces only separate the parts typed, each part
 *  matched in order whatever lies between. */
function queryNeedle(query: string): string {
  return query.toLowerCase().replace(/\s+/g, '');
}

/** What the longest earlier query that is a prefix of `needle` matched; else every note. */
function candidatesFor(index: NoteRankIndex, needle: string): readonly IndexedNote[] {
  const { narrowed } = index;
  while (narrowed.length > 0 && !needle.startsWith(narrowed[narrowed.length - 1].needle)) narrowed.pop();
  return narrowed.at(-1)?.entries ?? index.entries;
}

/**
 * The best of the title and path scores, without positions, when it can reach `floor` (the
 * worst row kept's score; reaching means equalling it when `tieWins`, else beating it); null
 * when it cannot. A text whose ceiling (-Infinity for a text the needle is not in) falls short
 * is not scored.
 */
function scoreReaching(
  needle: Needle,
  entry: IndexedNote,
  titleCeiling: number,
  pathCeiling: number,
  floor: number,
  tieWins: boolean,
): number | null {
  const title = reaches(titleCeiling, floor, tieWins) ? fuzzyScore(needle.text, entry.title, entry.titleLower)! * TITLE_WEIGHT : -Infinity;
  // The path counts only when it could beat the title as well.
  const path =
    reaches(pathCeiling, floor, tieWins) && pathCeiling > title ? (fuzzyScore(needle.text, entry.path, entry.pathLower) ?? -Infinity) : -Infinity;
  const score = Math.max(title, path);
  return score === -Infinity ? null : score;
}

/** Whether a text with this ceiling (-Infinity: the needle is not in it) can reach the floor. */
function reaches(ceiling: number, floor: number, tieWins: boolean): boolean {
  return ceiling !== -Infinity && (ceiling > floor || (tieWins && ceiling === floor));
}

function holds(needle: Needle, lower: string, characters: number): boolean {
  return holdsCharacters(needle, characters) && isSubsequence(needle.text, 0, lower, 0);
}

/** `mayHoldAll` on a character set kept on the entry. */
function holdsCharacters(needle: Needle, characters: number): boolean {
  return (needle.characters & characters) === needle.characters;
}

let lastMark = 0;

/**
 * Marks the indexed notes in the recent list with a new mark and their place in it (a note
 * listed twice keeps its later place, as the list is read in order); the mark is returned.
 */
function markRecent(index: NoteRankIndex, recent: readonly string[]): number {
  lastMark += 1;
  const mark = (entry: IndexedNote, place: number) => {
    entry.recentMark = lastMark;
    entry.recentPlace = place;
  };
  // The places every module shares for the current ids; an index kept from an earlier list
  // keeps no map of its own alive.
  const positionById = notePlaces(index.notes);
  if (positionById.size === index.entries.length) {
    recent.forEach((id, place) => {
      const position = positionById.get(id);
      if (position !== undefined) mark(index.entries[position], place);
    });
  } else if (recent.length > 0) {
    // Notes sharing an id share its place, which only a look at every note finds.
    const places = new Map<string, number>();
    recent.forEach((id, place) => places.set(id, place));
    for (const entry of index.entries) {
      const place = places.get(entry.id);
      if (place !== undefined) mark(entry, place);
    }
  }
  return lastMark;
}

function withPositions(index: NoteRankIndex, query: string, entry: IndexedNote, score: number): RankedNote {
  const note = index.notes[entry.position];
  const needle = queryNeedle(query);
  if (needle === '') return { note, score, titlePositions: [], pathPositions: [] };
  const title = fuzzyMatch(needle, entry.title, entry.titleLower);
  const path = fuzzyMatch(needle, entry.path, entry.pathLower);
  const titleWins = title !== null && (path === null || title.score * TITLE_WEIGHT >= path.score);
  return {
    note,
    score,
    titlePositions: titleWins ? title.positions : [],
    pathPositions: titleWins || !path ? [] : path.positions,
  };
}

function emptyQueryList(index: NoteRankIndex, recent: readonly string[], limit: number): { entry: IndexedNote; score: number }[] {
  const listed = new Set<string>();
  const out: { entry: IndexedNote; score: number }[] = [];
  const push = (entry: IndexedNote) => {
    listed.add(entry.id);
    out.push({ entry, score: 0 });
  };
  const positionById = notePlaces(index.notes);
  for (const id of recent) {
    if (out.length >= limit) return out;
    const position = positionById.get(id);
    if (position !== undefined && !listed.has(id)) push(index.entries[position]);
  }
  for (const entry of index.byTitle) {
    if (out.length >= limit) break;
    if (!listed.has(entry.id)) push(entry);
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
