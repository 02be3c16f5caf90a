// The note tree's shape: folders from the folder list and from note paths, ordered by the
// chosen sort, flattened into the rows the sidebar shows.

import type { Note } from '../graph';
import { compareText } from '../graph/collation';
import { folderOf, noteFileName, pathSegments } from './paths';

export type SortKey = 'title' | 'updated';
export type SortDirection = 'asc' | 'desc';
export interface TreeSort {
  key: SortKey;
  direction: SortDirection;
}

export const INITIAL_SORT: TreeSort = { key: 'title', direction: 'asc' };

export interface FolderEntry {
  name: string;
  /** "" for the vault root. */
  path: string;
  folders: FolderEntry[];
  notes: Note[];
  /** Puts this level in order the first time it is shown (a collapsed folder never is). */
  order: () => void;
}

export type TreeRow =
  | { kind: 'folder'; folder: FolderEntry; depth: number; expanded: boolean }
  | { kind: 'note'; note: Note; depth: number; fileName: string; folder: string };

function newFolder(name: string, path: string, order: (folder: FolderEntry) => void): FolderEntry {
  let ordered = false;
  const folder: FolderEntry = {
    name,
    path,
    folders: [],
    notes: [],
    order: () => {
      if (!ordered) order(folder);
      ordered = true;
    },
  };
  return folder;
}

/** Walks down from the root along `segments`, creating the folder entries that are missing. */
function reach(
  root: FolderEntry,
  index: Map<string, FolderEntry>,
  segments: string[],
  order: (folder: FolderEntry) => void,
): FolderEntry {
  let current = root;
  let path = '';
  for (const segment of segments) {
    path = path === '' ? segment : `${path}/${segment}`;
    let next = index.get(path);
    if (!next) {
      next = newFolder(segment, path, order);
      index.set(path, next);
      current.folders.push(next);
    }
    current = next;
  }
  return current;
}

const time = (note: Note) => Date.parse(note.updatedAt) || 0;

/** The order of note rows under a sort: file names by the locale, or times with name ties. */
export function compareNotes(sort: TreeSort): (a: Note, b: Note) => number {
  const factor = sort.direction === 'asc' ? 1 : -1;
  const byName = (a: Note, b: Note) => compareText(noteFileName(a), noteFileName(b));
  const byPath = (a: Note, b: Note) => compareText(a.path, b.path);
  if (sort.key === 'title') return (a, b) => byName(a, b) * factor || byPath(a, b);
  return (a, b) => (time(a) - time(b)) * factor || byName(a, b) || byPath(a, b);
}

/** Orders one level: child folders by name (Z to A only under title descending), then notes. */
function levelOrder(sort: TreeSort): (folder: FolderEntry) => void {
  const folderFactor = sort.key === 'title' && sort.direction === 'desc' ? -1 : 1;
  const compare = compareNotes(sort);
  return (folder) => {
    folder.folders.sort((a, b) => compareText(a.name, b.name) * folderFactor);
    folder.notes.sort(compare);
  };
}

/** The folder hierarchy of the notes and folders; each level is ordered when it is first shown. */
export function buildNoteTree(notes: readonly Note[], folders: readonly string[], sort: TreeSort): FolderEntry {
  const order = levelOrder(sort);
  const root = newFolder('', '', order);
  const index = new Map<string, FolderEntry>();
  for (const folder of folders) reach(root, index, pathSegments(folder), order);
  // Most notes share their folder with others: its entry is looked up by the folder text.
  const byFolderText = new Map<string, FolderEntry>();
  for (const note of notes) {
    const folderText = note.path.slice(0, Math.max(0, note.path.lastIndexOf('/')));
    let entry = byFolderText.get(folderText);
    if (!entry) {
      entry = reach(root, index, pathSegments(note.path).slice(0, -1), order);
      byFolderText.set(folderText, entry);
    }
    entry.notes.push(note);
  }
  return root;
}

/** Every folder path of a tree, each parent before its children. */
export function folderPaths(root: FolderEntry): string[] {
  const paths: string[] = [];
  const visit = (folder: FolderEntry) => {
    for (const child of folder.folders) {
      paths.push(child.path);
      visit(child);
    }
  };
  visit(root);
  return paths;
}

/** The proper ancestors of a folder path: "a", "a/b" for "a/b/c". */
export function ancestorPaths(path: string): string[] {
  const segments = pathSegments(path);
  return segments.slice(0, -1).map((_, index) => segments.slice(0, index + 1).join('/'));
}

/** The rows shown: each level's folders, then its notes; collapsed folders hide their entries. */
export function visibleRows(root: FolderEntry, collapsed: ReadonlySet<string>): TreeRow[] {
  const rows: TreeRow[] = [];
  const visit = (folder: FolderEntry, depth: number) => {
    folder.order();
    for (const child of folder.folders) {
      const expanded = !collapsed.has(child.path);
      rows.push({ kind: 'folder', folder: child, depth, expanded });
      if (expanded) visit(child, depth + 1);
    }
    for (const note of folder.notes) {
      rows.push({ kind: 'note', note, depth, fileName: noteFileName(note), folder: folderOf(note.path) });
    }
  };
  visit(root, 0);
  return rows;
}

/**
 * The folders collapsed while a search shows: the collapsed set without every folder that holds
 * a matching note, or holds one further down, so that each match is in view. The set itself is
 * left as it was, so clearing the search shows the tree folded as before.
 */
export function collapsedDuringSearch(
  collapsed: ReadonlySet<string>,
  matches: readonly Note[],
  searchText: string,
): ReadonlySet<string> {
  if (searchText.trim() === '' || collapsed.size === 0) return collapsed;
  const opened = new Set<string>();
  for (const note of matches) {
    const folder = folderOf(note.path);
    if (folder === '' || opened.has(folder)) continue;
    opened.add(folder);
    for (const ancestor of ancestorPaths(folder)) opened.add(ancestor);
  }
  return new Set([...collapsed].filter((path) => !opened.has(path)));
}

/** The sort after a click on the button of `key`. */
export function nextSort(sort: TreeSort, key: SortKey): TreeSort {
  if (sort.key === key) return { key, direction: sort.direction === 'asc' ? 'desc' : 'asc' };
  return { key, direction: key === 'title' ? 'asc' : 'desc' };
}

/** The titles of the two sort buttons under a sort. */
export function sortButtonTitles(sort: TreeSort): { title: string; updated: string } {
  return {
    title: sort.key === 'title' && sort.direction === 'asc' ? 'Sort title Z-A' : 'Sort title A-Z',
    updated: sort.key === 'updated' && sort.direction === 'desc' ? 'Sort oldest first' : 'Sort newest first',
  };
}

/** "1 note", "2 notes", with the locale's digit grouping. */
export function noteCountText(count: number): string {
  return `${count.toLocaleString()} ${count === 1 ? 'note' : 'notes'}`;
}

function holds(note: Note, query: string): boolean {
  return note.title.toLowerCase().includes(query) || note.path.toLowerCase().includes(query) || note.content.toLowerCase().includes(query);
}

/** Notes whose title, path or text holds the search text (any case); all for an empty search. */
export function filterNotes(notes: readonly Note[], searchText: string): readonly Note[] {
  const query = searchText.trim().toLowerCase();
  if (query === '') return notes;
  return notes.filter((note) => holds(note, query));
}

/** One search's answer, kept so that the next list can reuse it. */
export interface NoteSearch {
  notes: readonly Note[];
  searchText: string;
  found: readonly Note[];
}

/**
 * `filterNotes` for a list that follows `previous`: with the same search text and the same
 * number of notes, a note object that stayed in its place keeps its answer and only the notes
 * that changed are searched again. A key typed into a note during a search thus reads that
 * note's text alone, not the text of every note in the vault.
 */
export function searchNotes(previous: NoteSearch | null, notes: readonly Note[], searchText: string): NoteSearch {
  const query = searchText.trim().toLowerCase();
  if (query === '') return { notes, searchText, found: notes };
  if (!previous || previous.searchText !== searchText || previous.notes.length !== notes.length) {
    return { notes, searchText, found: filterNotes(notes, searchText) };
  }
  if (previous.notes === notes) return previous;
  const wasFound = new Set(previous.found);
  const found = notes.filter((note, index) => (previous.notes[index] === note ? wasFound.has(note) : holds(note, query)));
  return { notes, searchText, found };
}
