// The vault's notes as the native listing finds them: `.md` files outside hidden folders,
// attachments and node_modules, sorted by lower-cased title. Contents are read again only for
// files whose size or time changed since the previous listing.

import fs from 'node:fs';
import path from 'node:path';
import { decodeUtf8, isWithin } from './vaultFs';

/**
 * A listed note. Its text is read when first asked for and kept while the file's size and time
 * stay the same, so listing a large vault costs a walk, not a read of every note.
 */
export class ListedNote {
  private text: string | null = null;
  private lowered: string | null = null;

  constructor(
    readonly path: string,
    readonly title: string,
    readonly modifiedMs: number,
    readonly size: number,
    private readonly file: string,
  ) {}

  /** The note's text; "" when it cannot be read or is not UTF-8, as in the native listing. */
  get content(): string {
    if (this.text === null) {
      try {
        this.text = decodeUtf8(fs.readFileSync(this.file));
      } catch {
        this.text = '';
      }
    }
    return this.text;
  }

  /** The text lower-cased, for searches. */
  get lower(): string {
    return (this.lowered ??= this.content.toLowerCase());
  }
}

const SKIPPED = new Set(['attachments', 'node_modules']);

/** Whether a folder name is left out of listings (hidden folders, attachments, node_modules). */
export function isSkippedFolder(name: string): boolean {
  return name.startsWith('.') || SKIPPED.has(name);
}

/** Whether a file name is a note's: its extension after the last "." is exactly "md". */
export function isNoteName(name: string): boolean {
  const dot = name.lastIndexOf('.');
  return dot > 0 && name.slice(dot + 1) === 'md';
}

/** Whether a vault-relative path names a note outside every skipped folder. */
export function isNotePath(parts: readonly string[]): boolean {
  return parts.length > 0 && isNoteName(parts[parts.length - 1]) && parts.slice(0, -1).every((part) => !isSkippedFolder(part));
}

/** The title of a note file: its name without the last extension. */
export function noteTitle(fileName: string): string {
  return fileName.slice(0, fileName.lastIndexOf('.'));
}

export class NoteListing {
  private cache = new Map<string, ListedNote>();

  constructor(private readonly vault: () => string) {}

  /** Forgets what was read, so the next listing reads every note again. */
  invalidate(): void {
    this.cache = new Map();
  }

  list(): ListedNote[] {
    const root = this.vault();
    const next = new Map<string, ListedNote>();
    this.walk(root, root, '', new Set([root]), next);
    this.cache = next;
    const notes = [...next.values()];
    const keys = new Map(notes.map((note) => [note, Buffer.from(note.title.toLowerCase(), 'utf8')]));
    return notes.sort((a, b) => Buffer.compare(keys.get(a)!, keys.get(b)!));
  }

  private walk(root: string, folder: string, prefix: string, descent: Set<string>, into: Map<string, ListedNote>): void {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const full = path.join(folder, entry.name);
      const relative = prefix + entry.name;
      let info: fs.Stats;
      try {
        info = entry.isSymbolicLink() ? fs.statSync(full) : fs.lstatSync(full);
      } catch {
        continue;
      }
      if (info.isDirectory()) {
        if (isSkippedFolder(entry.name)) continue;
        const real = entry.isSymbolicLink() ? fs.realpathSync(full) : full;
        // A folder link that leads out of the vault, or back up the descent, is not entered.
        if (!isWithin(root, real) || descent.has(real)) continue;
        descent.add(real);
        this.walk(root, full, `${relative}/`, descent, into);
        descent.delete(real);
      } else if (isNoteName(entry.name)) {
        if (entry.isSymbolicLink() && !isWithin(root, fs.realpathSync(full))) continue;
        into.set(relative, this.read(full, relative, entry.name, info));
      }
    }
  }

  private read(full: string, relative: string, name: string, info: fs.Stats): ListedNote {
    const modifiedMs = Math.max(0, Math.floor(info.mtimeMs));
    const cached = this.cache.get(relative);
    if (cached && cached.modifiedMs === modifiedMs && cached.size === info.size) return cached;
    return new ListedNote(relative, noteTitle(name), modifiedMs, info.size, full);
  }
}
