import { Lexer } from 'marked';
import { createFootnoteCollector, useFootnoteCollector } from './footnotes';
import { markdownOptions, prepareMarkdown, type LinkDefinitions } from './renderPreview';

// A note's body cut into its top-level blocks as the converter itself reads them (a list with
// its blank lines, a fenced block, a math block, a table, a quote...), with the definitions
// that hold across blocks: reference links and footnote labels. Only the block structure is
// read here, not the text inside blocks, which is the cheap part of converting.

export interface BodyOutline {
  /** The prepared body's text, cut into consecutive blocks (joined, they give it back). */
  blocks: string[];
  links: LinkDefinitions;
  footnoteLabels: ReadonlySet<string>;
}

/** Cuts a note's body (without its frontmatter) into blocks. */
export function outlineBody(body: string): BodyOutline {
  const text = prepareMarkdown(body).replace(/\r\n|\r/g, '\n');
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
  return { blocks: cutAtTokens(text, tokens), links: lexer.tokens.links, footnoteLabels: footnotes.definitions };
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
