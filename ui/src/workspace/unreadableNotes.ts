// Notes whose file the core could not read as text (not UTF-8, a FIFO, a device, a read
// error). The listing gives them "" as content, which is not what the file holds: such a
// note is shown read-only with the reason, and is never written, neither by the save
// pipeline nor by the link updates that follow a rename.

import type { Note, NoteRecord } from '../graph';

/** Note id → the core's reason why the note's file could not be read. */
export type UnreadableNotes = Readonly<Record<string, string>>;

export const NO_UNREADABLE_NOTES: UnreadableNotes = Object.freeze({});

/** The unreadable notes of a listing. */
export function unreadableFromListing(records: readonly NoteRecord[]): UnreadableNotes {
  const found: Record<string, string> = {};
  for (const record of records) if (record.unreadable) found[record.path] = record.unreadable;
  return Object.keys(found).length === 0 ? NO_UNREADABLE_NOTES : found;
}

/** The set after the core answered a record for a note that was `oldId` (created, renamed, moved). */
export function withRecord(notes: UnreadableNotes, oldId: string | null, record: NoteRecord): UnreadableNotes {
  if (!(oldId !== null && oldId in notes) && !record.unreadable) return notes;
  const next: Record<string, string> = { ...notes };
  if (oldId !== null) delete next[oldId];
  if (record.unreadable) next[record.path] = record.unreadable;
  return next;
}

/** The set after notes moved to new ids (a folder renamed). */
export function withRenamedIds(notes: UnreadableNotes, renamed: ReadonlyMap<string, string>): UnreadableNotes {
  if (![...renamed.keys()].some((id) => id in notes)) return notes;
  const next: Record<string, string> = {};
  for (const [id, reason] of Object.entries(notes)) next[renamed.get(id) ?? id] = reason;
  return next;
}

/** `after` with every unreadable note put back as it was in `before` (link updates skip them). */
export function keepUnreadable(before: readonly Note[], after: readonly Note[], notes: UnreadableNotes): Note[] {
  const held = new Map(before.filter((note) => note.id in notes).map((note) => [note.id, note]));
  return after.map((note) => held.get(note.id) ?? note);
}

/** The notice shown above a note that opens read-only. */
export function unreadableNotice(reason: string): string {
  return `This note is read-only: its file could not be read as text (${reason}). It is never saved from here, so its bytes stay as they are.`;
}
