// Text and tag search over the notes, ranked, with a one-line snippet around the first hit.

import { extractTags } from '../graph';
import type { ListedNote } from './noteListing';

export interface SearchHit {
  path: string;
  title: string;
  score: number;
  snippet: string;
  tags: string[];
}

const SNIPPET_CHARS = 160;

/** Terms of a query: words lower-cased; "#word" asks for a tag. */
export function parseQuery(query: string, tag?: string): { words: string[]; tags: string[] } {
  const words: string[] = [];
  const tags: string[] = tag ? [tag.replace(/^#/, '').toLowerCase()] : [];
  for (const term of query.toLowerCase().split(/\s+/)) {
    if (term === '') continue;
    if (term.startsWith('#') && term.length > 1) tags.push(term.slice(1));
    else words.push(term);
  }
  return { words, tags };
}

/**
 * Notes holding every word (in the title or text) and every tag, best first: title hits weigh
 * most, then tag hits, then how often the words occur (counted up to 20 each).
 */
export function searchNotes(notes: readonly ListedNote[], query: string, tag?: string): SearchHit[] {
  const { words, tags } = parseQuery(query, tag);
  if (words.length === 0 && tags.length === 0) return [];
  const hits: SearchHit[] = [];
  for (const note of notes) {
    const title = note.title.toLowerCase();
    const text = note.lower;
    if (!words.every((word) => title.includes(word) || text.includes(word))) continue;
    const noteTags = tags.length > 0 || words.length > 0 ? extractTags(note.content) : [];
    const lowerTags = noteTags.map((t) => t.toLowerCase());
    if (!tags.every((t) => lowerTags.includes(t))) continue;
    let score = tags.length * 4;
    for (const word of words) {
      if (title === word) score += 12;
      else if (title.includes(word)) score += 6;
      if (lowerTags.includes(word)) score += 3;
      score += Math.min(20, occurrences(text, word));
    }
    hits.push({ path: note.path, title: note.title, score, snippet: snippet(note.content, text, words[0] ?? `#${tags[0]}`), tags: noteTags });
  }
  return hits.sort((a, b) => b.score - a.score || (a.title < b.title ? -1 : a.title > b.title ? 1 : 0));
}

function occurrences(text: string, word: string): number {
  let count = 0;
  for (let at = text.indexOf(word); at >= 0 && count < 20; at = text.indexOf(word, at + word.length)) count += 1;
  return count;
}

/** About 160 characters of the text around the first hit, on one line. */
function snippet(content: string, lower: string, word: string): string {
  const at = Math.max(0, lower.indexOf(word));
  const start = Math.max(0, at - 60);
  const piece = content.slice(start, start + SNIPPET_CHARS).replace(/\s+/g, ' ').trim();
  return `${start > 0 ? '…' : ''}${piece}${start + SNIPPET_CHARS < content.length ? '…' : ''}`;
}
