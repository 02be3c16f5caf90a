// The note operations agents may run: reading, and writing to notes only (never into hidden
// folders such as .git or .velloran), renames that rewrite wikilinks as the app does, and
// deletes that move the note into .velloran/trash/.

import { extractWikilinks, rewriteWikilinks } from '../graph';
import { ToolError } from './errors';
import { isNotePath, NoteListing, noteTitle, type ListedNote } from './noteListing';
import { splitRelative, type VaultFs } from './vaultFs';

export const TRASH_FOLDER = '.velloran/trash';
const NOTE_EXISTS = 'a note with that name already exists';

export class VaultNotes {
  readonly listing: NoteListing;

  constructor(readonly files: VaultFs) {
    this.listing = new NoteListing(() => files.realVault());
  }

  list(): ListedNote[] {
    return this.listing.list();
  }

  read(path: string): string {
    return this.files.readText(path);
  }

  /** Creates a note named by its title (in `folder` when given); the name must be free. */
  create(title: string, folder: string | undefined, content: string | undefined): { path: string; title: string } {
    const trimmed = title.trim() || 'Untitled';
    const path = `${folder ? `${folder.replace(/\/+$/, '')}/` : ''}${trimmed}.md`;
    notePathParts(path);
    this.files.writeText(path, content ?? `# ${trimmed}\n\n`, { exclusive: NOTE_EXISTS });
    this.listing.invalidate();
    return { path, title: noteTitle(path.slice(path.lastIndexOf('/') + 1)) };
  }

  /** Replaces (or creates) a note's whole text. */
  write(path: string, content: string): { path: string; bytes: number } {
    notePathParts(path);
    this.files.writeText(path, content);
    return { path, bytes: Buffer.byteLength(content, 'utf8') };
  }

  /**
   * Renames a note within its folder and rewrites the wikilinks to its old title in the other
   * notes. The renamed note is never put over another item.
   */
  rename(path: string, newTitle: string): { path: string; title: string; rewritten: string[] } {
    const title = newTitle.trim();
    if (title === '') throw new ToolError('title cannot be empty');
    const parts = notePathParts(path);
    if (this.files.kindOf(path) === null) throw new ToolError('note does not exist');
    const folder = parts.slice(0, -1).join('/');
    const target = folder ? `${folder}/${title}.md` : `${title}.md`;
    notePathParts(target);
    const oldTitle = noteTitle(parts[parts.length - 1]);
    this.files.renameNoReplace(path, target, NOTE_EXISTS);
    this.listing.invalidate();
    const rewritten: string[] = [];
    if (oldTitle !== title) {
      for (const note of this.list()) {
        if (note.path === target || !extractWikilinks(note.content).includes(oldTitle)) continue;
        this.files.writeText(note.path, rewriteWikilinks(note.content, oldTitle, title));
        rewritten.push(note.path);
      }
    }
    return { path: target, title, rewritten };
  }

  /** Moves a note into the trash, under a folder for this deletion, keeping its path below it. */
  delete(path: string, now: number): { path: string; trashedTo: string } {
    const parts = notePathParts(path);
    const kind = this.files.kindOf(path);
    if (kind === null) throw new ToolError('note does not exist');
    if (kind === 'folder') throw new ToolError('not a note');
    // A link is moved as a link, but one that leads out of the vault is not the vault's to move.
    if (kind === 'link') this.files.linkTarget(path);
    const stamp = new Date(now).toISOString().replace(/[:.]/g, '-');
    const trashedTo = `${TRASH_FOLDER}/${stamp}-${Math.random().toString(36).slice(2, 6)}/${parts.join('/')}`;
    this.files.move(path, trashedTo);
    this.listing.invalidate();
    return { path: parts.join('/'), trashedTo };
  }
}

/** The components of a path agents may write: a `.md` note outside hidden and skipped folders. */
export function notePathParts(path: string): string[] {
  const parts = splitRelative(path);
  if (!isNotePath(parts)) throw new ToolError('not a note path: notes end in .md and lie outside hidden folders, attachments and node_modules');
  return parts;
}
