import type { TokenizerAndRendererExtension, Tokens } from 'marked';

// "==text==" marks text as highlighted. The text between may not start or end with a space,
// so "a == b == c" in prose stays as written.
const HIGHLIGHT = /^==(?=\S)([\s\S]*?\S)==(?!=)/;

/** The Markdown extension for "==highlighted==" text, rendered as <mark>. */
export const highlightExtension: TokenizerAndRendererExtension = {
  name: 'highlight',
  level: 'inline',
  start: (source: string) => source.indexOf('=='),
  tokenizer(source: string) {
    const match = HIGHLIGHT.exec(source);
    if (!match) return undefined;
    return { type: 'highlight', raw: match[0], text: match[1], tokens: this.lexer.inlineTokens(match[1]) };
  },
  renderer(token: Tokens.Generic) {
    return `<mark>${this.parser.parseInline(token.tokens ?? [])}</mark>`;
  },
};
