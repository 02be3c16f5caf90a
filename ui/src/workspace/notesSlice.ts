// The workspace's notes slice: the notes and folders shown, which note is active, whether its
// title is being edited, which notes are read-only and which folder the tree is to reveal,
// with the changes the note operations make to them. The state sits in the workspace's one
// state object, so that its single update path runs what follows every change; this module
// is the one that knows its fields.

import type { Note } from '../graph';
import { sortFolders } from './localNotes';
import type { UnreadableNotes } from './unreadableNotes';

export interface NotesState {
  notes: readonly Note[];
  folders: readonly string[];
  activeNoteId: string;
  /** The active note's title is being edited. */
  renaming: boolean;
  /** Notes whose file could not be read as text: read-only, never written. */
  unreadable: UnreadableNotes;
  /** A new object each time a folder is to be revealed, so that revealing it again counts. */
  folderToReveal: { path: string } | null;
}

/** Where the slice's state is kept and how a change of it is applied. */
export interface NotesHost {
  read(): NotesState;
  write(patch: Partial<NotesState>): void;
}

export class NotesSlice {
  /** Where the active note was found last (-1: not found). */
  private activeIndex = -1;

  constructor(private readonly host: NotesHost) {}

  get state(): NotesState {
    return this.host.read();
  }

  find(id: string): Note | undefined {
    return this.state.notes.find((note) => note.id === id);
  }

  /**
   * The note whose id is the active id, else the first note, else none. Asked several times per
   * key typed; the place where it was found last is looked at first, so that a note late in a
   * large vault is not searched for through the whole list each time.
   */
  active(): Note | null {
    const { notes, activeNoteId } = this.state;
    const hinted = notes[this.activeIndex];
    if (hinted?.id === activeNoteId) return hinted;
    this.activeIndex = notes.findIndex((note) => note.id === activeNoteId);
    return notes[this.activeIndex] ?? notes[0] ?? null;
  }

  /** Any change the operations compute as a whole (a folder renamed, deleted or copied). */
  write(patch: Partial<NotesState>): void {
    this.host.write(patch);
  }

  select(id: string): void {
    this.host.write({ activeNoteId: id, renaming: false });
  }

  /** Opens the rename field on the given note (made active first), or on the active note. */
  startRename(id?: string): void {
    const { notes, activeNoteId } = this.state;
    if (notes.length === 0) return;
    this.host.write({ activeNoteId: id ?? activeNoteId, renaming: true });
  }

  cancelRename(): void {
    this.host.write({ renaming: false });
  }

  /** Puts a new note first and makes it active. */
  putFirst(note: Note): void {
    this.host.write({ notes: [note, ...this.state.notes], activeNoteId: note.id, renaming: false });
  }

  /** Puts `next` where the note `id` was; the active id follows it. */
  replace(id: string, next: Note): void {
    const { notes, activeNoteId } = this.state;
    this.host.write({
      notes: notes.map((note) => (note.id === id ? next : note)),
      activeNoteId: activeNoteId === id ? next.id : activeNoteId,
    });
  }

  /**
   * Gives a note new text, stamped with the time of the change. Runs on every key: the list is
   * copied as it is and the one note put in its place, with no call per note of a large vault.
   */
  setContent(note: Note, content: string, time: number): void {
    const updated = { ...note, content, updatedAt: new Date(time).toISOString() };
    const notes = this.state.notes.slice();
    const index = notes[this.activeIndex] === note ? this.activeIndex : notes.indexOf(note);
    if (index >= 0) notes[index] = updated;
    this.host.write({ notes });
  }

  /** Takes a note out; the first of the others becomes active. */
  remove(id: string): void {
    const notes = this.state.notes.filter((note) => note.id !== id);
    this.host.write({ notes, activeNoteId: notes[0]?.id ?? '', renaming: false });
  }

  /** Lists a folder (once) and asks the tree to reveal it. */
  addFolder(path: string): void {
    const { folders } = this.state;
    this.host.write({ folders: folders.includes(path) ? folders : sortFolders([...folders, path]), folderToReveal: { path } });
  }
}
