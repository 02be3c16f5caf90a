import type { Note, SourceFileRecord } from '../../src/graph';

/** A file record as the walk reports it; the extension is taken from the name, lower-cased. */
export function file(path: string, content: string | null = null): SourceFileRecord {
  const name = path.slice(path.lastIndexOf('/') + 1);
  const dot = name.lastIndexOf('.');
  const extension = dot > 0 ? name.slice(dot + 1).toLowerCase() : null;
  return { path, extension, sizeBytes: content?.length ?? 0, modifiedMs: 1_700_000_000_000, content };
}

/** A vault note with the given title. */
export function note(title: string, path = `${title}.md`): Note {
  return { id: path, title, path, content: '', updatedAt: '2024-01-01T00:00:00.000Z' };
}

/** Joins lines with LF, so fixtures read as the file would. */
export const lines = (...text: string[]) => text.join('\n');
