// Callouts: a quote whose first line is "[!type] Title", optionally folded with "+" (open) or
// "-" (closed). Types are matched without case; aliases fold into the type whose look they share.

/** The callout types that have a look of their own. */
export const CALLOUT_TYPES = [
  'note', 'abstract', 'info', 'todo', 'tip', 'success', 'question', 'warning',
  'failure', 'danger', 'bug', 'example', 'quote',
] as const;
export type CalloutType = (typeof CALLOUT_TYPES)[number];

const ALIASES: Record<string, CalloutType> = {
  summary: 'abstract', tldr: 'abstract',
  hint: 'tip', important: 'tip',
  check: 'success', done: 'success',
  help: 'question', faq: 'question',
  caution: 'warning', attention: 'warning',
  fail: 'failure', missing: 'failure',
  error: 'danger',
  cite: 'quote',
};

export interface CalloutHead {
  /** The type as written, lower-cased ("caution"), kept for the element's data attribute. */
  name: string;
  /** The look it takes ("warning"); "note" for types nobody defined. */
  type: CalloutType;
  /** The title as written, or the type's name with a capital when none is given. */
  title: string;
  fold: 'none' | 'open' | 'closed';
}

const HEAD = /^\[!([A-Za-z][\w-]*)\]([+-]?)(?:[ \t]+(.*))?$/;

/** The type a written callout name takes. */
export function calloutType(name: string): CalloutType {
  const lower = name.toLowerCase();
  if ((CALLOUT_TYPES as readonly string[]).includes(lower)) return lower as CalloutType;
  return Object.prototype.hasOwnProperty.call(ALIASES, lower) ? ALIASES[lower] : 'note';
}

/** The callout head of a quote's first line, or null when the quote is no callout. */
export function parseCalloutHead(firstLine: string): CalloutHead | null {
  const match = HEAD.exec(firstLine.trim());
  if (!match) return null;
  const name = match[1].toLowerCase();
  const written = (match[3] ?? '').trim();
  return {
    name,
    type: calloutType(name),
    title: written !== '' ? written : name.charAt(0).toUpperCase() + name.slice(1),
    fold: match[2] === '+' ? 'open' : match[2] === '-' ? 'closed' : 'none',
  };
}

/** A quote's text split into its callout head and the Markdown of its body. */
export function splitCallout(quoteText: string): { head: CalloutHead; body: string } | null {
  const newline = quoteText.indexOf('\n');
  const first = newline < 0 ? quoteText : quoteText.slice(0, newline);
  const head = parseCalloutHead(first);
  if (!head) return null;
  return { head, body: newline < 0 ? '' : quoteText.slice(newline + 1) };
}

/**
 * The callout's markup around its already rendered title and body. A folding callout is a
 * <details> element, so it opens and closes without script.
 */
export function renderCallout(head: CalloutHead, titleHtml: string, bodyHtml: string): string {
  const attributes = `class="callout" data-callout="${head.type}" data-callout-name="${head.name.replace(/[^\w-]/g, '')}"`;
  const title = `<span class="calloutIcon" aria-hidden="true"></span><span class="calloutTitleText">${titleHtml}</span>`;
  const body = bodyHtml.trim() === '' ? '' : `<div class="calloutBody">${bodyHtml}</div>`;
  if (head.fold === 'none') return `<div ${attributes}><div class="calloutTitle">${title}</div>${body}</div>\n`;
  const open = head.fold === 'open' ? ' open=""' : '';
  return `<details ${attributes}${open}><summary class="calloutTitle">${title}</summary>${body}</details>\n`;
}
