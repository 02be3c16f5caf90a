import type { TokenizerAndRendererExtension, Tokens } from 'marked';
import { escapeHtml } from './escapeHtml';

// Footnotes: "[^label]" in the text refers to a definition "[^label]: text" anywhere in the
// note (lines indented below it continue it). References are numbered in the order they first
// appear and link to the list at the end of the note, which links back. Their ids hold a colon,
// which heading ids never do, so the two cannot clash.

/** The footnotes of one rendering. */
export interface FootnoteCollector {
  /** Definition text by label, in the order written. */
  definitions: Map<string, true>;
  /** Number of each referenced label. */
  numbers: Map<string, number>;
  /** How often each label has been referred to so far while rendering. */
  references: Map<string, number>;
  /** Rendered definition by label. */
  rendered: Map<string, string>;
}

export function createFootnoteCollector(): FootnoteCollector {
  return { definitions: new Map(), numbers: new Map(), references: new Map(), rendered: new Map() };
}

let current: FootnoteCollector | null = null;

/** Makes `collector` the one the extensions below fill (null: footnotes render as text). */
export function useFootnoteCollector(collector: FootnoteCollector | null): void {
  current = collector;
}

const DEFINITION = /^\[\^([^\]\s]{1,100})\]:[ \t]*([^\n]*(?:\n(?: {2,}|\t)[^\n]*)*)(?:\n|$)/;
const REFERENCE = /^\[\^([^\]\s]{1,100})\]/;

const labelId = (number: number) => `fn:${number}`;
const referenceId = (number: number, nth: number) => (nth === 1 ? `fnref:${number}` : `fnref:${number}:${nth}`);

export const footnoteDefinitionExtension: TokenizerAndRendererExtension = {
  name: 'footnoteDefinition',
  level: 'block',
  start: (source: string) => source.match(/^\[\^/m)?.index,
  tokenizer(source: string) {
    const match = DEFINITION.exec(source);
    if (!match || !current) return undefined;
    const label = match[1].toLowerCase();
    current.definitions.set(label, true);
    const text = match[2].replace(/\n(?: {2,}|\t)/g, '\n').trim();
    return { type: 'footnoteDefinition', raw: match[0], label, tokens: this.lexer.inlineTokens(text) };
  },
  renderer(token: Tokens.Generic) {
    if (current && !current.rendered.has(token.label)) {
      current.rendered.set(token.label, this.parser.parseInline(token.tokens ?? []));
    }
    return '';
  },
};

export const footnoteReferenceExtension: TokenizerAndRendererExtension = {
  name: 'footnoteReference',
  level: 'inline',
  start: (source: string) => source.indexOf('[^'),
  tokenizer(source: string) {
    const match = REFERENCE.exec(source);
    if (!match || !current) return undefined;
    const label = match[1].toLowerCase();
    if (!current.definitions.has(label)) return undefined;
    if (!current.numbers.has(label)) current.numbers.set(label, current.numbers.size + 1);
    return { type: 'footnoteReference', raw: match[0], label };
  },
  renderer(token: Tokens.Generic) {
    const number = current?.numbers.get(token.label) ?? 0;
    const nth = (current?.references.get(token.label) ?? 0) + 1;
    current?.references.set(token.label, nth);
    return `<sup class="footnoteRef"><a href="#${labelId(number)}" id="${referenceId(number, nth)}">${number}</a></sup>`;
  },
};

/** The list of footnotes that were referred to, in number order; empty when there are none. */
export function renderFootnoteList(collector: FootnoteCollector): string {
  if (collector.numbers.size === 0) return '';
  const items = [...collector.numbers].map(
    ([label, number]) =>
      `<li id="${labelId(number)}">${collector.rendered.get(label) ?? escapeHtml(label)} ` +
      `<a href="#${referenceId(number, 1)}" class="footnoteBack" aria-label="Back to reference ${number}">↩</a></li>`,
  );
  return `<section class="footnotes" aria-label="Footnotes"><hr><ol>${items.join('')}</ol></section>\n`;
}
