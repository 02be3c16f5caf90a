import type { Note, NoteRecord } from './types';

/**
 * The UI layer's note for a note record of the vault listing: its path is its id, and a
 * missing modification time reads as "now".
 */
export function noteFromRecord(record: NoteRecord, now: () => number = Date.now): Note {
  const modifiedMs = record.modifiedMs ? record.modifiedMs : now();
  return {
    id: record.path,
    title: record.title,
    path: record.path,
    content: record.content,
    updatedAt: new Date(modifiedMs).toISOString(),
  };
}
