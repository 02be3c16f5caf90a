import type { TokenizerAndRendererExtension, Tokens } from 'marked';
import { escapeHtml } from './escapeHtml';

// Math: "$…$" inline and "$$…$$" as a block. The renderer writes only the escaped source in a
// marked element; KaTeX, loaded on first use, typesets it once the preview shows.

// No space just inside the dollars and no digit right after the closing one, so prices such
// as "$5 and $10" stay text.
const INLINE = /^\$(?=[^\s$])((?:\\.|[^$\n\\])*?[^\s\\])\$(?!\d)/;
const SINGLE_CHARACTER = /^\$([^\s$\\])\$(?!\d)/;
const BLOCK = /^\$\$([\s\S]+?)\$\$[ \t]*(?:\n|$)/;

export const MATH_SELECTOR = '.math[data-math]';

export function renderMathSource(tex: string, display: boolean): string {
  const tag = display ? 'div' : 'span';
  return `<${tag} class="math" data-math="${display ? 'block' : 'inline'}">${escapeHtml(tex)}</${tag}>`;
}

export const blockMathExtension: TokenizerAndRendererExtension = {
  name: 'blockMath',
  level: 'block',
  start: (source: string) => source.match(/^\$\$/m)?.index,
  tokenizer(source: string) {
    const match = BLOCK.exec(source);
    return match ? { type: 'blockMath', raw: match[0], text: match[1].trim() } : undefined;
  },
  renderer: (token: Tokens.Generic) => `${renderMathSource(token.text, true)}\n`,
};

export const inlineMathExtension: TokenizerAndRendererExtension = {
  name: 'inlineMath',
  level: 'inline',
  start: (source: string) => source.indexOf('$'),
  tokenizer(source: string) {
    const match = INLINE.exec(source) ?? SINGLE_CHARACTER.exec(source);
    return match ? { type: 'inlineMath', raw: match[0], text: match[1] } : undefined;
  },
  renderer: (token: Tokens.Generic) => renderMathSource(token.text, false),
};
