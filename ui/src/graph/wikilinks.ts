import type { Note } from './types';

// Target, optional "#heading", optional "|alias"; the heading never takes part in resolution.
const WIKILINK = /\[\[([^\]|#]+)(?:#[^\]|]+)?(?:\|[^\]]+)?\]\]/g;
const WIKILINK_WITH_ALIAS = /\[\[([^\]|#]+)(?:#[^\]|]+)?(?:\|([^\]]+))?\]\]/g;
// Unlike the patterns above this one also accepts an empty heading or alias, so a rename
// still reaches "[[Old#]]" and "[[Old|]]".
const WIKILINK_FOR_RENAME = /\[\[([^\]|#]+)((?:#[^\]|]*)?(?:\|[^\]]*)?)\]\]/g;

/** The distinct trimmed wikilink targets of a text, in order of first appearance. */
export function extractWikilinks(content: string): string[] {
  const targets = new Set<string>();
  for (const match of content.matchAll(WIKILINK)) targets.add(match[1].trim());
  return [...targets];
}

/** Replaces each wikilink by a Markdown link to "#note-" + target, for the preview. */
export function wikilinksToMarkdownLinks(body: string): string {
  return body.replace(
    WIKILINK_WITH_ALIAS,
    (_match, target: string, alias: string | undefined) => `[${alias ?? target}](<#note-${target}>)`,
  );
}

/** The notes, in list order, that link to the given title (a note may link to itself). */
export function findBacklinks(notes: readonly Note[], title: string): Note[] {
  return notes.filter((note) => extractWikilinks(note.content).includes(title));
}

/** Maps each title to its note; where titles repeat, the later note in list order wins. */
export function buildTitleIndex(notes: readonly Note[]): Map<string, Note> {
  const index = new Map<string, Note>();
  for (const note of notes) index.set(note.title, note);
  return index;
}

/** The note a trimmed target names (exact, case-sensitive); "[[   ]]" names no note. */
export function resolveWikilink(index: Map<string, Note>, target: string): Note | undefined {
  return target === '' ? undefined : index.get(target);
}

/** The link targets of a content that name no note, in order of first appearance. */
export function findUnresolvedLinks(notes: readonly Note[], content: string): string[] {
  const index = buildTitleIndex(notes);
  return extractWikilinks(content).filter((target) => !resolveWikilink(index, target));
}

/** Points every wikilink to `oldTitle` at `newTitle`, keeping heading and alias as written. */
export function rewriteWikilinks(content: string, oldTitle: string, newTitle: string): string {
  return content.replace(WIKILINK_FOR_RENAME, (match, target: string, suffix: string) =>
    target.trim() === oldTitle ? `[[${newTitle}${suffix}]]` : match,
  );
}
