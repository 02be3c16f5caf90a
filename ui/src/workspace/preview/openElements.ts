// Raw HTML in a note may open an element in one block and close it blocks later ("<details>",
// Markdown, "</details>"). Blocks sanitised on their own would close it too early, so such
// blocks are sanitised together. This reads which elements a piece of converted HTML closes
// without having opened them and which it leaves open; it only decides how blocks are grouped,
// never what is let through.

export interface OpenElements {
  /** Element names closed here but opened before, in order. */
  closes: string[];
  /** Element names opened here and still open at the end, outermost first. */
  opens: string[];
}

const VOID = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'param', 'source', 'track', 'wbr']);
// Elements whose text is not markup: nothing inside them opens or closes anything.
const RAW_TEXT = new Set(['script', 'style', 'textarea', 'title', 'xmp', 'iframe', 'noembed', 'noframes', 'noscript', 'plaintext']);
const MARKUP = /<!--[\s\S]*?(?:-->|$)|<(\/?)([A-Za-z][A-Za-z0-9-]*)(?:[^>"']|"[^"]*"|'[^']*')*?(\/?)>/g;
/** Stands for an unclosed comment, which nothing closes. */
const COMMENT = '!--';

export function openElements(html: string): OpenElements {
  const closes: string[] = [];
  const opens: string[] = [];
  if (!html.includes('<')) return { closes, opens };
  MARKUP.lastIndex = 0;
  for (let match = MARKUP.exec(html); match; match = MARKUP.exec(html)) {
    const [whole, slash, rawName, selfClosing] = match;
    if (rawName === undefined) {
      if (!whole.endsWith('-->')) opens.push(COMMENT);
      continue;
    }
    const name = rawName.toLowerCase();
    if (slash) {
      const at = opens.lastIndexOf(name);
      if (at >= 0) opens.length = at;
      else closes.push(name);
      continue;
    }
    if (VOID.has(name) || selfClosing) continue;
    opens.push(name);
    if (RAW_TEXT.has(name)) {
      const end = html.toLowerCase().indexOf(`</${name}`, MARKUP.lastIndex);
      if (end < 0) break;
      MARKUP.lastIndex = end;
    }
  }
  return { closes, opens };
}

/** The elements still open after `next` follows markup that left `open` open. */
export function stillOpen(open: readonly string[], next: OpenElements): string[] {
  const result = [...open];
  for (const name of next.closes) {
    const at = result.lastIndexOf(name);
    if (at >= 0) result.length = at;
  }
  result.push(...next.opens);
  return result;
}
