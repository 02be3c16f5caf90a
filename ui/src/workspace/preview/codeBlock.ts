import { escapeHtml } from './escapeHtml';
import { highlightCode, knowsLanguage } from './highlighter';
import { languageAlias } from './languageAliases';

const NOT_LANGUAGE_CHARACTER = /[^A-Za-z0-9_+#-]/g;

/** The fence's first word, reduced to the characters a language name uses, lower-cased. */
export function languageWord(info: string | undefined): string {
  const first = (info ?? '').trim().split(/\s+/)[0] ?? '';
  return first.replace(NOT_LANGUAGE_CHARACTER, '').toLowerCase();
}

/** The highlighter language for a fence word: its alias, else the word itself, when known. */
export function highlighterLanguage(word: string): string | undefined {
  const alias = languageAlias(word);
  if (alias !== undefined && knowsLanguage(alias)) return alias;
  return knowsLanguage(word) ? word : undefined;
}

/** A code block as a captioned figure with highlighted code. */
export function renderCodeBlock(code: string, info: string | undefined): string {
  const word = languageWord(info);
  const label = escapeHtml(word || 'text');
  const highlighted = highlightCode(code, highlighterLanguage(word));
  return (
    `<figure class="codeBlock" data-language="${label}">` +
    `<figcaption><span>${label}</span></figcaption>` +
    `<pre><code class="hljs language-${label}">${highlighted}</code></pre>` +
    `</figure>\n`
  );
}
