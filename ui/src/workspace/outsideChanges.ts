// What to do when a note changed on disk while it also has edits not yet saved: the two
// versions merged line by line against the version both started from, or, when they changed
// the same lines, both kept (the editor's in the note, the disk's in a conflict copy beside it).
// Plain functions over text; the save pipeline decides when they run.

import { diff3Merge } from 'node-diff3';
import type { Note } from '../graph';

export type MergeOutcome = { kind: 'merged'; text: string } | { kind: 'conflict' };

/** A change made outside the app that the user is told about until they dismiss it. */
export type OutsideChange =
  | { kind: 'conflict'; vault: string; path: string; copyPath: string }
  | { kind: 'deleted'; vault: string; path: string }
  | { kind: 'renamed'; vault: string; path: string; newPath: string };

/** The text's lines, each with its line feed, so that joining them gives the text back. */
export function splitLines(text: string): string[] {
  return text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
}

/**
 * Merges the editor's text (`ours`) and the disk's (`theirs`), both changed from `base`.
 * Changes to different lines are combined; the same change made on both sides counts once;
 * changes to the same lines are a conflict.
 */
export function mergeOutsideChange(base: string, ours: string, theirs: string): MergeOutcome {
  if (ours === theirs || theirs === base) return { kind: 'merged', text: ours };
  if (ours === base) return { kind: 'merged', text: theirs };
  const regions = diff3Merge(splitLines(ours), splitLines(base), splitLines(theirs), { excludeFalseConflicts: true });
  const merged: string[] = [];
  for (const region of regions) {
    if (region.conflict) return { kind: 'conflict' };
    merged.push(...(region.ok ?? []));
  }
  return { kind: 'merged', text: merged.join('') };
}

/**
 * Notes gone from a listing that a file new to it holds with exactly their last text on disk:
 * renamed or moved outside. Keyed by the new path; each new file is matched at most once.
 */
export function findMovedNotes(
  vanished: readonly Note[],
  listed: readonly { path: string; content: string }[],
  isNew: (path: string) => boolean,
  lastOnDisk: (id: string) => string | undefined,
): Map<string, Note> {
  const moved = new Map<string, Note>();
  for (const note of vanished) {
    const base = lastOnDisk(note.id);
    if (base === undefined) continue;
    const target = listed.find((file) => isNew(file.path) && !moved.has(file.path) && file.content === base);
    if (target) moved.set(target.path, note);
  }
  return moved;
}

const two = (n: number) => String(n).padStart(2, '0');

/** Local date and time as "2024-01-01 09-30-05": sortable, and a valid file name everywhere. */
export function conflictStamp(when: Date): string {
  const date = `${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())}`;
  return `${date} ${two(when.getHours())}-${two(when.getMinutes())}-${two(when.getSeconds())}`;
}

/**
 * Where the outside version of a conflicted note is kept: "<title> (conflict <date time>).md"
 * in the note's folder, with " 2", " 3"… added when that path is taken.
 */
export function conflictCopyPath(path: string, when: Date, taken: (path: string) => boolean): string {
  const slash = path.lastIndexOf('/');
  const folder = path.slice(0, slash + 1);
  const title = path.slice(slash + 1).replace(/\.md$/, '');
  const stem = `${folder}${title} (conflict ${conflictStamp(when)})`;
  let candidate = `${stem}.md`;
  for (let n = 2; taken(candidate); n += 1) candidate = `${stem} ${n}.md`;
  return candidate;
}

/** The sentence that tells the user what happened and where each version is. */
export function outsideChangeText(change: OutsideChange): string {
  switch (change.kind) {
    case 'conflict':
      return `${change.path} was changed outside Velloran while you were editing it, on the same lines. Your text is saved in ${change.path}; the outside version is kept in ${change.copyPath}.`;
    case 'deleted':
      return `${change.path} was deleted outside Velloran while you were editing it. Your text was written back to ${change.path}.`;
    case 'renamed':
      return `${change.path} was renamed outside Velloran to ${change.newPath} while you were editing it. Your edits moved with it.`;
  }
}
