import { Lexer } from 'marked';
import { createFootnoteCollector, useFootnoteCollector } from './footnotes';
import { markdownOptions, prepareMarkdown, type LinkDefinitions } from './renderPreview';

// A note's body cut into its top-level blocks as the converter itself reads them (a list with
// its blank lines, a fenced block, a math block, a table, a quote...), with the definitions
// that hold across blocks: reference links and footnote labels. Only the block structure is
// read here, not the text inside blocks, which is the cheap part of converting.

export interface BodyOutline {
  /** The prepared body's text. */
  text: string;
  /** The text cut into consecutive blocks (joined, they give it back). */
  blocks: string[];
  links: LinkDefinitions;
  footnoteLabels: ReadonlySet<string>;
}

/** The blocks of a piece of prepared text read on its own, with the definitions in it. */
function readBlocks(text: string): BodyOutline {
  const footnotes = createFootnoteCollector(() => ({ number: 0, nth: 1 }));
  const outer = useFootnoteCollector(footnotes);
  let lexer: Lexer;
  let tokens: Array<{ type: string; raw: string }>;
  try {
    lexer = new Lexer(markdownOptions());
    tokens = lexer.blockTokens(text);
  } finally {
    useFootnoteCollector(outer);
  }
  return { text, blocks: cutAtTokens(text, tokens), links: lexer.tokens.links, footnoteLabels: footnotes.definitions };
}

const sameDefinitions = (a: BodyOutline, b: BodyOutline) =>
  JSON.stringify(a.links) === JSON.stringify(b.links) &&
  a.footnoteLabels.size === b.footnoteLabels.size &&
  [...a.footnoteLabels].every((label) => b.footnoteLabels.has(label));

/**
 * The outline after an edit inside one block of `previous`, reading only that block and its
 * neighbours again; null when the edit spans blocks, or may change how blocks around it are
 * cut or which definitions hold. Read together with its neighbours, the edited text must give
 * back both neighbours unchanged (a fence left open would take the next block in, a list item
 * would join the list before it), and the definitions the three hold must be the same as before.
 */
function outlineAfterEdit(previous: BodyOutline, text: string): BodyOutline | null {
  const before = previous.text;
  const shortest = Math.min(before.length, text.length);
  let head = 0;
  while (head < shortest && before.charCodeAt(head) === text.charCodeAt(head)) head += 1;
  let tail = 0;
  while (tail < shortest - head && before.charCodeAt(before.length - 1 - tail) === text.charCodeAt(text.length - 1 - tail)) tail += 1;
  let start = 0;
  let index = 0;
  while (index < previous.blocks.length && start + previous.blocks[index].length < head) start += previous.blocks[index++].length;
  if (index >= previous.blocks.length) return null;
  const end = start + previous.blocks[index].length;
  if (before.length - tail > end) return null;
  const edited = text.slice(start, end + text.length - before.length);
  const above = index > 0 ? [previous.blocks[index - 1]] : [];
  const below = index + 1 < previous.blocks.length ? [previous.blocks[index + 1]] : [];
  const now = readBlocks([...above, edited, ...below].join(''));
  const middle = now.blocks.slice(above.length, now.blocks.length - below.length);
  if (
    (above.length > 0 && now.blocks[0] !== above[0]) ||
    (below.length > 0 && now.blocks[now.blocks.length - 1] !== below[0]) ||
    middle.join('') !== edited
  ) {
    return null;
  }
  if (!sameDefinitions(now, readBlocks([...above, previous.blocks[index], ...below].join('')))) return null;
  const blocks = [...previous.blocks.slice(0, index), ...middle, ...previous.blocks.slice(index + 1)];
  return { text, blocks, links: previous.links, footnoteLabels: previous.footnoteLabels };
}

/**
 * Cuts a note's body (without its frontmatter) into blocks. With the outline of the body before
 * an edit, only the edited block and its neighbours are read again when that settles the cut.
 */
export function outlineBody(body: string, previous: BodyOutline | null = null): BodyOutline {
  const text = prepareMarkdown(body).replace(/\r\n|\r/g, '\n');
  if (previous?.text === text) return previous;
  return (previous && outlineAfterEdit(previous, text)) ?? readBlocks(text);
}

/**
 * The text cut where each top-level token starts. Blank lines stay with the block before them;
 * text no token holds (link definitions are kept aside by the lexer) becomes a block of its
 * own. Should a token's text not be found where expected, the rest stays one block.
 */
function cutAtTokens(text: string, tokens: ReadonlyArray<{ type: string; raw: string }>): string[] {
  const blocks: string[] = [];
  let at = 0;
  const add = (piece: string, joinsPrevious: boolean) => {
    if (piece === '') return;
    if (joinsPrevious && blocks.length > 0) blocks[blocks.length - 1] += piece;
    else blocks.push(piece);
  };
  for (const token of tokens) {
    const start = text.startsWith(token.raw, at) ? at : text.indexOf(token.raw, at);
    if (start < 0) break;
    add(text.slice(at, start), false);
    add(token.raw, token.type === 'space');
    at = start + token.raw.length;
  }
  add(text.slice(at), false);
  return blocks;
}
