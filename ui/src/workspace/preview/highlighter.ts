// The syntax highlighter of the preview: the common language set plus the few languages the
// fence aliases name beyond it. Automatic detection tries only these, which keeps it fast.
import hljs from 'highlight.js/lib/common';
import dockerfile from 'highlight.js/lib/languages/dockerfile';
import fsharp from 'highlight.js/lib/languages/fsharp';
import powershell from 'highlight.js/lib/languages/powershell';
import { escapeHtml } from './escapeHtml';

hljs.registerLanguage('dockerfile', dockerfile);
hljs.registerLanguage('fsharp', fsharp);
hljs.registerLanguage('powershell', powershell);

// The preview is rendered again on every keystroke while it shows, and most code blocks of
// a note stay as they were; highlighting (automatic detection above all) is the costly part.
const CACHE_LIMIT_CHARACTERS = 4_000_000;
const cache = new Map<string, string>();
let cachedCharacters = 0;

/** True when the highlighter has a language (or alias) of that name. */
export function knowsLanguage(name: string): boolean {
  return name !== '' && hljs.getLanguage(name) !== undefined;
}

function highlightUncached(code: string, language: string | undefined): string {
  try {
    return language === undefined
      ? hljs.highlightAuto(code).value
      : hljs.highlight(code, { language, ignoreIllegals: true }).value;
  } catch {
    return escapeHtml(code);
  }
}

/**
 * Highlighted HTML of a code text: in the given language ignoring illegal syntax, by automatic
 * detection without one, and escaped plain text if the highlighter throws.
 */
export function highlightCode(code: string, language: string | undefined): string {
  const key = `${language ?? ''}\u0000${code}`;
  const cached = cache.get(key);
  if (cached !== undefined) return cached;
  const html = highlightUncached(code, language);
  if (cachedCharacters + key.length + html.length > CACHE_LIMIT_CHARACTERS) {
    cache.clear();
    cachedCharacters = 0;
  }
  cache.set(key, html);
  cachedCharacters += key.length + html.length;
  return html;
}
