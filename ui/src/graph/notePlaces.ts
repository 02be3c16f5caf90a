import type { Note } from './types';

/** Each key's place in a note list; a key that repeats has its last place. */
export interface NotePlaces {
  /** The number of distinct keys. */
  readonly size: number;
  get(key: string): number | undefined;
  has(key: string): boolean;
  /** Each distinct key with its place, in no particular order. */
  entries(): IterableIterator<[string, number]>;
}

/**
 * The places in a dictionary object rather than a Map: in the web view a Map of 20,000 strings
 * costs about 4 MB, an object with the same keys a fraction of that.
 */
class PlaceTable implements NotePlaces {
  private readonly places: Record<string, number> = Object.create(null);
  readonly size: number;

  constructor(notes: readonly Note[], keyOf: (note: Note) => string) {
    let size = 0;
    for (let place = 0; place < notes.length; place += 1) {
      const key = keyOf(notes[place]);
      if (!(key in this.places)) size += 1;
      this.places[key] = place;
    }
    this.size = size;
  }

  get(key: string): number | undefined {
    return this.places[key];
  }

  has(key: string): boolean {
    return key in this.places;
  }

  *entries(): IterableIterator<[string, number]> {
    for (const key in this.places) yield [key, this.places[key]];
  }
}

/**
 * Places of a note list by a key of its notes, shared between lists of the same keys. Every key
 * typed into a note makes a new list that differs from the last one only in that note's text, so
 * a list with the same keys in the same places shares the places of the list before it: the
 * store, the quick switcher, the inspector, the save pipeline and the note graph look notes up
 * through one table instead of a map each.
 */
function sharedPlaces(keyOf: (note: Note) => string): (notes: readonly Note[]) => NotePlaces {
  let latest: { notes: readonly Note[]; places: NotePlaces } | null = null;
  const sameKeysInPlace = (before: readonly Note[], after: readonly Note[]): boolean => {
    if (before.length !== after.length) return false;
    for (let i = 0; i < after.length; i += 1) {
      if (before[i] !== after[i] && keyOf(before[i]) !== keyOf(after[i])) return false;
    }
    return true;
  };
  return (notes) => {
    const last = latest;
    if (last && (last.notes === notes || sameKeysInPlace(last.notes, notes))) {
      latest = { notes, places: last.places };
      return last.places;
    }
    const places = new PlaceTable(notes, keyOf);
    latest = { notes, places };
    return places;
  };
}

/** The places of an empty list. */
export const NO_PLACES: NotePlaces = new PlaceTable([], (note) => note.id);

/** The places of a note list's ids. */
export const notePlaces = sharedPlaces((note) => note.id);

/** The places of a note list's titles: a wikilink names the note with the last place of its title. */
export const titlePlaces = sharedPlaces((note) => note.title);

/** The note a trimmed wikilink target names (exact, case-sensitive); "[[   ]]" names no note. */
export function noteTitled(notes: readonly Note[], target: string): Note | undefined {
  if (target === '') return undefined;
  const place = titlePlaces(notes).get(target);
  return place === undefined ? undefined : notes[place];
}
