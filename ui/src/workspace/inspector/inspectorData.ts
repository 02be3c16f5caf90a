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

/** The outline, backlinks, outgoing links and tags of the active note; empty without one. */
export function inspectorData(notes: readonly Note[], active: Note | null): InspectorData {
  if (!active) return { outline: [], backlinks: [], outgoing: [], tags: [] };
  const titles = buildTitleIndex(notes);
  return {
    outline: extractOutline(active.content),
    backlinks: notes.filter((note) => noteLinks(note).includes(active.title)),
    outgoing: noteLinks(active).map((target) => ({ target, unresolved: !resolveWikilink(titles, target) })),
    tags: extractTags(active.content),
  };
}
