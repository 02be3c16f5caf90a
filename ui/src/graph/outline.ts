/** One heading of a note's outline. */
export interface OutlineEntry {
  depth: number;
  label: string;
  slug: string;
  /** 1-based line number in the note's content. */
  line: number;
}

const FENCE = /^(`{3,}|~{3,})/;
const HEADING = /^(#{1,6})\s+(.+?)\s*#*\s*$/;
const CLOSING_HASHES = /\s+#+\s*$/;
const HTML_TAG = /<[^>]+>/g;

/** Lower-cased ASCII words joined by "-"; every other character separates words. */
export function headingSlug(text: string): string {
  return text
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-/, '')
    .replace(/-$/, '');
}

/** Numbers repeats of a slug with "-1", "-2", ... in the order they are asked for. */
function createSlugCounter(): (base: string) => string {
  const seen = new Map<string, number>();
  return (base) => {
    const count = seen.get(base) ?? 0;
    seen.set(base, count + 1);
    return count === 0 ? base : `${base}-${count}`;
  };
}

/** The headings of a note outside fenced blocks, in text order. */
export function extractOutline(content: string): OutlineEntry[] {
  const entries: OutlineEntry[] = [];
  const uniqueSlug = createSlugCounter();
  let inFence = false;
  content.split(/\r?\n/).forEach((line, index) => {
    // Fence kind and length are not compared: any fence line closes an open fence.
    if (FENCE.test(line.trim())) {
      inFence = !inFence;
      return;
    }
    const match = inFence ? null : HEADING.exec(line);
    if (!match) return;
    const label = match[2].trim().replace(CLOSING_HASHES, '').trim();
    if (label === '') return;
    const slug = uniqueSlug(headingSlug(label) || 'section');
    entries.push({ depth: match[1].length, label, slug, line: index + 1 });
  });
  return entries;
}

const HTML_ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };

/**
 * Starts one preview rendering: the returned function gives each rendered heading, from its
 * inline source text, the HTML-escaped `id` that matches the outline's slug for the same text.
 */
export function createPreviewHeadingIds(): (inlineSource: string) => string {
  const uniqueSlug = createSlugCounter();
  return (inlineSource) => {
    const slug = headingSlug(inlineSource.replace(HTML_TAG, '')) || 'section';
    return uniqueSlug(slug).replace(/[&<>"]/g, (character) => HTML_ESCAPES[character]);
  };
}
