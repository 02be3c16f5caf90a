import { extractOutline, extractTags, extractWikilinks, titlePlaces, type Note, type OutlineEntry } from '../../graph';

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

// Which notes of the last list link to the last title asked for, by place. Typing replaces one
// note object in a list of thousands: only the places whose object changed are read again, and
// the answer is the same array while no note that links changed, so what shows it stays as it is.
let lastBacklinks: { notes: readonly Note[]; title: string; linking: Uint8Array; backlinks: Note[] } | null = null;

/** The notes that link to `title`, in list order. */
function backlinksTo(notes: readonly Note[], title: string): Note[] {
  const last = lastBacklinks;
  const reuse = last !== null && last.title === title && last.notes.length === notes.length;
  const linking = reuse ? last.linking : new Uint8Array(notes.length);
  let changed = !reuse;
  for (let i = 0; i < notes.length; i += 1) {
    if (reuse && last.notes[i] === notes[i]) continue;
    const links = linksTo(notes[i], title) ? 1 : 0;
    // A note that links before and after but is a new object is a new entry of the answer.
    if (links !== linking[i] || links === 1) changed = true;
    linking[i] = links;
  }
  const backlinks = changed ? notes.filter((_note, i) => linking[i] === 1) : last!.backlinks;
  lastBacklinks = { notes, title, linking, backlinks };
  return backlinks;
}

/** The outline, backlinks, outgoing links and tags of the active note; empty without one. */
export function inspectorData(notes: readonly Note[], active: Note | null): InspectorData {
  if (!active) return { outline: [], backlinks: [], outgoing: [], tags: [] };
  // Shared with every list of the same titles: typing does not index a large vault again.
  const titles = titlePlaces(notes);
  return {
    outline: extractOutline(active.content),
    backlinks: backlinksTo(notes, active.title),
    // "[[   ]]" names no note.
    outgoing: noteLinks(active).map((target) => ({ target, unresolved: target === '' || !titles.has(target) })),
    tags: extractTags(active.content),
  };
}
