import { escapeHtml } from './escapeHtml';
import type { EmbeddableNote } from './previewVault';
import { resolveEmbedName } from './vaultPaths';

/** How many embeds deep a note may show others inside it. */
export const EMBED_DEPTH_LIMIT = 3;

/** The note an embed names: its exact title first, then its file name or path. */
export function findEmbeddedNote(name: string, notePath: string, notes: readonly EmbeddableNote[]): EmbeddableNote | undefined {
  const wanted = name.trim();
  const byTitle = notes.find((note) => note.title === wanted);
  if (byTitle) return byTitle;
  const fileName = /\.md$/i.test(wanted) ? wanted : `${wanted}.md`;
  const path = resolveEmbedName(fileName, notePath, notes.map((note) => note.path));
  return path === null ? undefined : notes.find((note) => note.path === path);
}

const HEADING = /^(#{1,6})[ \t]+(.*?)[ \t#]*$/;
const FENCE = /^[ \t]*(`{3,}|~{3,})/;

/**
 * The part of a note's body under the heading with that text (any case), down to the next
 * heading of the same or a higher level; null when there is no such heading.
 */
export function sectionOf(body: string, heading: string): string | null {
  const lines = body.split('\n');
  const wanted = heading.trim().toLowerCase();
  let start = -1;
  let level = 0;
  let inFence = false;
  for (let index = 0; index < lines.length; index += 1) {
    if (FENCE.test(lines[index])) inFence = !inFence;
    if (inFence) continue;
    const match = HEADING.exec(lines[index]);
    if (!match) continue;
    if (start < 0) {
      if (match[2].trim().toLowerCase() === wanted) {
        start = index;
        level = match[1].length;
      }
    } else if (match[1].length <= level) {
      return lines.slice(start, index).join('\n');
    }
  }
  return start < 0 ? null : lines.slice(start).join('\n');
}

/** The framed block of an embedded note, its title linking to the note. */
export function renderNoteEmbedFrame(note: EmbeddableNote, heading: string | undefined, innerHtml: string): string {
  const label = heading ? `${note.title} › ${heading}` : note.title;
  return (
    `<div class="noteEmbed"><div class="noteEmbedTitle"><a href="#note-${encodeURIComponent(note.title)}">${escapeHtml(label)}</a></div>` +
    `<div class="noteEmbedBody">${innerHtml}</div></div>\n`
  );
}

/** The notice in place of an embed that cannot be shown. */
export function renderEmbedNotice(text: string): string {
  return `<div class="noteEmbed embedNotice" role="note">${escapeHtml(text)}</div>\n`;
}
