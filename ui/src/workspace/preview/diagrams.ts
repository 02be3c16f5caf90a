import { escapeHtml } from './escapeHtml';
import { languageWord } from './codeBlock';

// Diagrams: a fenced "mermaid" block keeps only its escaped source in a marked element; the
// drawing library, loaded on first use, draws it once the preview shows.

export const DIAGRAM_SELECTOR = '.diagram[data-diagram]';

/** The element holding a diagram's source, or null when the fence is no diagram. */
export function renderDiagramSource(source: string, info: string | undefined): string | null {
  if (languageWord(info) !== 'mermaid') return null;
  return `<div class="diagram" data-diagram="mermaid">${escapeHtml(source)}</div>\n`;
}
