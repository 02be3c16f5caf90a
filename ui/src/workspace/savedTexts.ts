import { NO_PLACES, notePlaces, type Note, type NotePlaces } from '../graph';

/** A known absence: the base list has the id, but nothing is known on disk for it any more. */
const NONE = null;

/**
 * What is known on disk for each note id: the texts of a base note list, and over them what was
 * learnt since. The base list is the listing itself, looked up through the places every module
 * shares for the current ids, so a 20,000-note vault costs no map of its own here (a map of
 * that many texts costs about 4 MB in the web view); only the notes saved, moved or changed on
 * disk since have entries.
 */
export class SavedTexts {
  private base: readonly Note[] = [];
  private basePlaces: NotePlaces = NO_PLACES;
  private changes = new Map<string, string | typeof NONE>();

  /** Starts over with the notes' texts as what is on disk. */
  reset(notes: readonly Note[]): void {
    this.base = notes;
    this.basePlaces = notePlaces(notes);
    this.changes = new Map();
  }

  get(id: string): string | undefined {
    const changed = this.changes.get(id);
    if (changed !== undefined) return changed ?? undefined;
    return this.baseText(id);
  }

  set(id: string, text: string): void {
    if (this.baseText(id) === text) this.changes.delete(id);
    else this.changes.set(id, text);
  }

  delete(id: string): void {
    if (this.basePlaces.has(id)) this.changes.set(id, NONE);
    else this.changes.delete(id);
  }

  /**
   * Takes `notes` as the base from now on, each id still telling the same text. Once ids were
   * added, moved or removed, the old base's places are no longer the ones the other modules
   * share: rebasing on the current list lets the old map go.
   */
  rebase(notes: readonly Note[]): void {
    const places = notePlaces(notes);
    if (places === this.basePlaces) return;
    const changes = new Map<string, string | typeof NONE>();
    for (const note of notes) {
      const text = this.get(note.id);
      if (text !== note.content) changes.set(note.id, text ?? NONE);
    }
    // Ids no longer listed keep what is known for them (a note created or moved is told here
    // before the list holds it).
    for (const [id, text] of this.changes) if (!places.has(id) && text !== NONE) changes.set(id, text);
    for (const [id, place] of this.basePlaces.entries()) {
      if (!places.has(id) && !this.changes.has(id)) changes.set(id, this.base[place].content);
    }
    this.base = notes;
    this.basePlaces = places;
    this.changes = changes;
  }

  private baseText(id: string): string | undefined {
    const place = this.basePlaces.get(id);
    return place === undefined ? undefined : this.base[place].content;
  }
}
