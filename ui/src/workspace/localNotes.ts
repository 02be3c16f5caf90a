// Note and folder changes made on the in-memory lists: every operation in browser mode, and
// the local fallback of a new note in desktop mode. Pure: lists in, lists out.

import { extractWikilinks, headingSlug, rewriteWikilinks, type Note } from '../graph';
import { compareText } from '../graph/collation';
import { folderOf, isWithin, joinPath, replacePrefix } from './paths';

const iso = (ms: number) => new Date(ms).toISOString();

/** A note made in the workspace rather than listed from a vault. */
export function makeLocalNote(title: string, now: number, folder = '', content?: string): Note {
  const name = title.trim() || 'Untitled';
  return {
    id: `${headingSlug(name)}-${now}`,
    title: name,
    path: joinPath(folder, `${name}.md`),
    content: content ?? `# ${name}\n\n`,
    updatedAt: iso(now),
  };
}

/** The title a new note gets: "New Note " and the note count plus one. */
export function newNoteTitle(notes: readonly Note[]): string {
  return `New Note ${notes.length + 1}`;
}

/** The first of `base`, `base copy`, `base copy 2`, … that `taken` refuses, skipping `base`. */
function firstCopyName(base: string, taken: (name: string) => boolean): string {
  if (!taken(`${base} copy`)) return `${base} copy`;
  let n = 2;
  while (taken(`${base} copy ${n}`)) n += 1;
  return `${base} copy ${n}`;
}

/** The title of a note's copy: " copy", or " copy N" from 2, unused by any note. */
export function duplicateNoteTitle(title: string, notes: readonly Note[]): string {
  const titles = new Set(notes.map((note) => note.title));
  return firstCopyName(title, (name) => titles.has(name));
}

/** The path of a folder's copy, unused by any folder. */
export function duplicateFolderPath(path: string, folders: readonly string[]): string {
  const taken = new Set(folders);
  return firstCopyName(path, (name) => taken.has(name));
}

/** "New Folder N" with the smallest N from 1 that names no folder. */
export function nextNewFolderName(folders: readonly string[]): string {
  const taken = new Set(folders);
  let n = 1;
  while (taken.has(`New Folder ${n}`)) n += 1;
  return `New Folder ${n}`;
}

/** Folder paths kept in the locale's order. */
export function sortFolders(folders: readonly string[]): string[] {
  return [...folders].sort(compareText);
}

/**
 * Points the wikilinks of every note except `renamedId` from the old title to the new one;
 * changed notes get `updatedAt` now so that the save pipeline writes them.
 */
export function rewriteLinksAfterRename(
  notes: readonly Note[],
  renamedId: string,
  oldTitle: string,
  newTitle: string,
  now: number,
): Note[] {
  return notes.map((note) => {
    if (note.id === renamedId || !extractWikilinks(note.content).includes(oldTitle)) return note;
    return { ...note, content: rewriteWikilinks(note.content, oldTitle, newTitle), updatedAt: iso(now) };
  });
}

/** A note renamed in place: same id and folder, new title and file name. */
export function renameNoteLocally(note: Note, newTitle: string, now: number): Note {
  return { ...note, title: newTitle, path: joinPath(folderOf(note.path), `${newTitle}.md`), updatedAt: iso(now) };
}

export interface Lists {
  notes: Note[];
  folders: string[];
}

/** A folder given a new name under the same parent, with every folder and note below it. */
export function renameFolderLocally(lists: Lists, path: string, newName: string): Lists & { renamed: Map<string, string> } {
  const target = joinPath(folderOf(path), newName);
  const renamed = new Map<string, string>();
  const notes = lists.notes.map((note) => {
    if (!note.path.startsWith(`${path}/`)) return note;
    const moved = replacePrefix(note.path, path, target);
    renamed.set(note.id, moved);
    return { ...note, id: moved, path: moved };
  });
  const folders = lists.folders.map((folder) => (isWithin(folder, path) ? replacePrefix(folder, path, target) : folder));
  return { notes, folders: sortFolders(folders), renamed };
}

/** A folder removed with every folder and note below it. */
export function deleteFolderLocally(lists: Lists, path: string): Lists {
  return {
    notes: lists.notes.filter((note) => !note.path.startsWith(`${path}/`)),
    folders: lists.folders.filter((folder) => !isWithin(folder, path)),
  };
}

/** A copy of a folder, its folders and its notes; the copied notes come first in the list. */
export function duplicateFolderLocally(lists: Lists, path: string, now: number): Lists {
  const target = duplicateFolderPath(path, lists.folders);
  const folderCopies = lists.folders.filter((folder) => isWithin(folder, path)).map((f) => replacePrefix(f, path, target));
  const noteCopies = lists.notes
    .filter((note) => note.path.startsWith(`${path}/`))
    .map((note) => {
      const copied = replacePrefix(note.path, path, target);
      return { ...note, id: copied, path: copied, updatedAt: iso(now) };
    });
  const folders = [...lists.folders, ...(folderCopies.length > 0 ? folderCopies : [target])];
  return { notes: [...noteCopies, ...lists.notes], folders: sortFolders(folders) };
}
