import {
  buildTitleIndex,
  extractOutline,
  extractTags,
  extractWikilinks,
  resolveWikilink,
  type Note,
  type OutlineEntry,
} from '../../graph';

export interface OutgoingLink {
  target: string;
  unresolved: boolean;
}

/** What the inspector panels show for the active note. */
export interface InspectorData {
  outline: OutlineEntry[];
  backlinks: Note[];
  outgoing: OutgoingLink[];
  tags: string[];
}

// Notes keep their identity until their text changes, so each note's links are read once
// rather than on every keystroke in a large vault.
const linksByNote = new WeakMap<Note, string[]>();

function noteLinks(note: Note): string[] {
  let links = linksByNote.get(note);
  if (!links) {
    links = extractWikilinks(note.content);
    linksByNote.set(note, links);
  }
  return links;
}

/**
 * Whether a note links to `title`. A link's target is a trimmed piece of the note's own text, so
 * a note whose text does not hold the title cannot link to it: that plain search rules out most of
 * a large vault without reading each note's links, which made the first note of a vault just
 * opened wait for every note's links to be read.
 */
function linksTo(note: Note, title: string): boolean {
  return note.content.includes(title) && noteLinks(note).includes(title);
}

// Typing replaces one note object but keeps every title, so the title index of the last list is
// reused while the titles stay the same: a large vault is not re-indexed on every key. Only
// whether a title is there is read from it, so an entry holding an older object is harmless.
let lastTitles: { notes: readonly Note[]; index: Map<string, Note> } | null = null;

function sameTitles(before: readonly Note[], after: readonly Note[]): boolean {
  if (before.length !== after.length) return false;
  for (let i = 0; i < after.length; i += 1) {
    if (before[i] !== after[i] && before[i].title !== after[i].title) return false;
  }
  return true;
}

function titleIndex(notes: readonly Note[]): Map<string, Note> {
  if (!lastTitles || !sameTitles(lastTitles.notes, notes)) lastTitles = { notes, index: buildTitleIndex(notes) };
  lastTitles.notes = notes;
  return lastTitles.index;
}

/** The outline, backlinks, outgoing links and tags of the active note; empty without one. */
export function inspectorData(notes: readonly Note[], active: Note | null): InspectorData {
  if (!active) return { outline: [], backlinks: [], outgoing: [], tags: [] };
  const titles = titleIndex(notes);
  return {
    outline: extractOutline(active.content),
    backlinks: notes.filter((note) => linksTo(note, active.title)),
    outgoing: noteLinks(active).map((target) => ({ target, unresolved: !resolveWikilink(titles, target) })),
    tags: extractTags(active.content),
  };
}
