// Loaded on first use only: KaTeX and its style sheet are a large part of the bundle.
import katex from 'katex';
import 'katex/dist/katex.min.css';

/** The typeset HTML of a TeX source; a source KaTeX cannot read shows as an error in place. */
export function renderMath(source: string, display: boolean): string {
  // No \href, \url or raw HTML commands (trust: false), and a bound on macro expansion.
  return katex.renderToString(source, { displayMode: display, throwOnError: false, trust: false, strict: 'ignore', maxExpand: 1000 });
}
