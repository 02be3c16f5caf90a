import { decodeAddress as decode } from './decodeAddress';

/** What a click on a link of the rendered preview does. */
export type PreviewLinkAction =
  | { kind: 'note'; target: string }
  | { kind: 'external'; url: string }
  | { kind: 'anchor'; id: string }
  | { kind: 'ignore' };

const NOTE_PREFIX = '#note-';
const EXTERNAL = /^(?:https?|mailto):/i;

/**
 * Classifies a link's `href` as written in the preview HTML. Wikilinks carry their target
 * after "#note-" (trimmed here, as resolution compares trimmed targets); web and mail
 * addresses leave the app; other fragments stay inside the article; anything else, which
 * would navigate the app itself away, is ignored.
 */
export function classifyPreviewLink(href: string | null): PreviewLinkAction {
  if (!href) return { kind: 'ignore' };
  if (href.startsWith(NOTE_PREFIX)) return { kind: 'note', target: decode(href.slice(NOTE_PREFIX.length)).trim() };
  if (href.startsWith('#')) return href.length > 1 ? { kind: 'anchor', id: decode(href.slice(1)) } : { kind: 'ignore' };
  if (EXTERNAL.test(href.trim())) return { kind: 'external', url: href.trim() };
  return { kind: 'ignore' };
}
