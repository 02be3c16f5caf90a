import type { Note } from './types';

/** Each key's place in a note list; a key that repeats has its last place. */
export type NotePlaces = ReadonlyMap<string, number>;

/**
 * Places of a note list by a key of its notes, shared between lists of the same keys. Every key
 * typed into a note makes a new list that differs from the last one only in that note's text, so
 * a list with the same keys in the same places shares the places of the list before it: the
 * store, the quick switcher, the inspector and the note graph look notes up through one map
 * instead of a map each (a map of 20,000 keys costs about 4 MB in the web view).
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
    const places = new Map<string, number>();
    for (let place = 0; place < notes.length; place += 1) places.set(keyOf(notes[place]), place);
    latest = { notes, places };
    return places;
  };
}

/** The places of a note list's ids. */
export const notePlaces = sharedPlaces((note) => note.id);

/** The places of a note list's titles: a wikilink names the note with the last place of its title. */
export const titlePlaces = sharedPlaces((note) => note.title);
