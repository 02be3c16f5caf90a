// Loaded on first use only: the diagram library is the largest part of the bundle by far.
import mermaid from 'mermaid';

let initialised = false;

/** The SVG of a diagram source, drawn at the strict security level with plain SVG labels. */
export async function renderDiagram(id: string, source: string): Promise<{ ok: true; svg: string } | { ok: false; error: string }> {
  if (!initialised) {
    // The theme sets the page's colour scheme; diagrams follow it.
    const dark = getComputedStyle(document.documentElement).colorScheme === 'dark';
    mermaid.initialize({
      startOnLoad: false,
      securityLevel: 'strict',
      htmlLabels: false,
      flowchart: { htmlLabels: false },
      theme: dark ? 'dark' : 'default',
    });
    initialised = true;
  }
  try {
    const { svg } = await mermaid.render(id, source);
    return { ok: true, svg };
  } catch (error) {
    document.getElementById(`d${id}`)?.remove();
    return { ok: false, error: error instanceof Error ? error.message : String(error) };
  }
}
