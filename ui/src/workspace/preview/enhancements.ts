// What the preview does to its article once it shows: math and diagrams are drawn by their
// libraries, each loaded the first time a note needs it, and every result goes through the
// sanitiser before it is shown; a picture the page cannot load becomes its placeholder.
import { DIAGRAM_SELECTOR } from './diagrams';
import { imagePlaceholder } from './images';
import { MATH_SELECTOR } from './math';
import { sanitizePreviewHtml } from './sanitize';

const DONE = 'data-drawn';

/** Typesets every math element not typeset yet. */
export async function typesetMath(root: ParentNode): Promise<void> {
  const pending = [...root.querySelectorAll<HTMLElement>(`${MATH_SELECTOR}:not([${DONE}])`)];
  if (pending.length === 0) return;
  const { renderMath } = await import('./katexLoader');
  for (const element of pending) {
    if (element.hasAttribute(DONE)) continue;
    const source = element.textContent ?? '';
    element.setAttribute('data-source', source);
    element.innerHTML = sanitizePreviewHtml(renderMath(source, element.getAttribute('data-math') === 'block'));
    element.setAttribute(DONE, '');
  }
}

let diagramCount = 0;

/** Draws every diagram not drawn yet. */
export async function drawDiagrams(root: ParentNode): Promise<void> {
  const pending = [...root.querySelectorAll<HTMLElement>(`${DIAGRAM_SELECTOR}:not([${DONE}])`)];
  if (pending.length === 0) return;
  const { renderDiagram } = await import('./mermaidLoader');
  for (const element of pending) {
    if (element.hasAttribute(DONE)) continue;
    element.setAttribute(DONE, '');
    const source = element.textContent ?? '';
    diagramCount += 1;
    const drawn = await renderDiagram(`diagram-${diagramCount}`, source);
    if (!element.isConnected) continue;
    element.setAttribute('data-source', source);
    if (drawn.ok) element.innerHTML = sanitizePreviewHtml(drawn.svg);
    else {
      element.textContent = `Diagram could not be drawn: ${drawn.error}`;
      element.classList.add('diagramError');
    }
  }
}

/** Replaces a picture that failed to load by a placeholder with its alternative text. */
export function replaceBrokenImage(image: HTMLImageElement): void {
  const text = image.getAttribute('alt') || `Image not reachable: ${image.getAttribute('src') ?? ''}`;
  const holder = document.createElement('span');
  holder.innerHTML = imagePlaceholder(text, 'unreachable');
  const placeholder = holder.firstElementChild;
  if (placeholder) image.replaceWith(placeholder);
}
