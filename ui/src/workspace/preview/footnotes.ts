import type { TokenizerAndRendererExtension, Tokens } from 'marked';
import { escapeHtml } from './escapeHtml';
import type { NestedPieces } from './previewPieces';

// Footnotes: "[^label]" in the text refers to a definition "[^label]: text" anywhere in the
// note (lines indented below it continue it). References are numbered in the order they are
// shown and link to the list at the end of the note, which links back. Their ids hold a colon,
// which heading ids never do, so the two cannot clash.

/** The footnotes of one conversion. */
export interface FootnoteCollector {
  /** Labels defined in the text being converted: only these make "[^label]" a reference. */
  definitions: Set<string>;
  /** The number of the footnote a reference shows, and which reference to it this is (1 for the first). */
  mark: (label: string) => { number: number; nth: number };
  /** Rendered definitions in the order converted; the first one of a label is the one listed. */
  rendered: Array<[string, string]>;
}

export function createFootnoteCollector(
  mark: FootnoteCollector['mark'],
  definitions: Set<string> = new Set(),
): FootnoteCollector {
  return { definitions, mark, rendered: [] };
}

let current: FootnoteCollector | null = null;

/** Makes `collector` the one the extensions below fill (null: footnotes render as text); answers the one before. */
export function useFootnoteCollector(collector: FootnoteCollector | null): FootnoteCollector | null {
  const before = current;
  current = collector;
  return before;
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
    current.definitions.add(label);
    const text = match[2].replace(/\n(?: {2,}|\t)/g, '\n').trim();
    // Queued like any block's text: references inside are read once every definition is known.
    return { type: 'footnoteDefinition', raw: match[0], label, tokens: this.lexer.inline(text) };
  },
  renderer(token: Tokens.Generic) {
    current?.rendered.push([token.label, this.parser.parseInline(token.tokens ?? [])]);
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
    return { type: 'footnoteReference', raw: match[0], label };
  },
  renderer(token: Tokens.Generic) {
    const { number, nth } = current?.mark(token.label) ?? { number: 0, nth: 1 };
    return `<sup class="footnoteRef"><a href="#${labelId(number)}" id="${referenceId(number, nth)}">${number}</a></sup>`;
  },
};

/** The items of the list of footnotes that were referred to, in number order. */
export function renderFootnoteItems(numbers: ReadonlyMap<string, number>, rendered: Iterable<[string, string]>): string[] {
  if (numbers.size === 0) return [];
  const texts = new Map<string, string>();
  for (const [label, html] of rendered) if (!texts.has(label)) texts.set(label, html);
  return [...numbers].map(
    ([label, number]) =>
      `<li id="${labelId(number)}">${texts.get(label) ?? escapeHtml(label)} ` +
      `<a href="#${referenceId(number, 1)}" class="footnoteBack" aria-label="Back to reference ${number}">↩</a></li>`,
  );
}

const SECTION_BEFORE = '<section class="footnotes" aria-label="Footnotes"><hr><ol>';
const SECTION_AFTER = '</ol></section>\n';

/** The list around its items' HTML; empty when there are none. */
export function footnoteSection(items: readonly string[]): string {
  return items.length === 0 ? '' : SECTION_BEFORE + items.join('') + SECTION_AFTER;
}

/** The list as a piece holding its items as pieces of their own; nothing when there are none. */
export function footnoteSectionPiece(items: readonly string[]): NestedPieces | null {
  return items.length === 0 ? null : { before: SECTION_BEFORE, items, after: SECTION_AFTER };
}

/** The list of footnotes that were referred to, in number order; empty when there are none. */
export function renderFootnoteList(numbers: ReadonlyMap<string, number>, rendered: Iterable<[string, string]>): string {
  return footnoteSection(renderFootnoteItems(numbers, rendered));
}
