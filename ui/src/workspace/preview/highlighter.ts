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

/** True when the highlighter has a language (or alias) of that name. */
export function knowsLanguage(name: string): boolean {
  return name !== '' && hljs.getLanguage(name) !== undefined;
}

/**
 * Highlighted HTML of a code text: in the given language ignoring illegal syntax, by automatic
 * detection without one, and escaped plain text if the highlighter throws.
 */
export function highlightCode(code: string, language: string | undefined): string {
  try {
    return language === undefined
      ? hljs.highlightAuto(code).value
      : hljs.highlight(code, { language, ignoreIllegals: true }).value;
  } catch {
    return escapeHtml(code);
  }
}
