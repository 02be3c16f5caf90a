// Code figures are built by the preview itself from escaped text and the highlighter's markup,
// and hold most of a note's elements. They are kept out of the sanitiser's work as empty
// placeholders and put back afterwards. A placeholder is only recognised with the nonce of its
// own rendering, so text in a note cannot produce one; and a figure put back anywhere is
// escaped text in fixed markup that closes no element it was not itself opened.

/** The code figures of one rendering, by placeholder number. */
export interface CodeSlots {
  nonce: string;
  figures: string[];
}

function randomNonce(): string {
  const bytes = new Uint8Array(12);
  if (globalThis.crypto?.getRandomValues) globalThis.crypto.getRandomValues(bytes);
  else for (let i = 0; i < bytes.length; i += 1) bytes[i] = Math.floor(Math.random() * 256);
  return [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** Starts collecting the code figures of one rendering. */
export function createCodeSlots(): CodeSlots {
  return { nonce: randomNonce(), figures: [] };
}

/** Keeps a figure and returns its placeholder. */
export function codeSlot(slots: CodeSlots, figure: string): string {
  slots.figures.push(figure);
  return `<pre data-code-slot="${slots.nonce}-${slots.figures.length - 1}"></pre>`;
}

/** Puts the kept figures back in place of their placeholders. */
export function fillCodeSlots(html: string, slots: CodeSlots): string {
  if (slots.figures.length === 0) return html;
  const placeholder = new RegExp(`<pre data-code-slot="${slots.nonce}-(\\d+)"></pre>`, 'g');
  return html.replace(placeholder, (match, index: string) => slots.figures[Number(index)] ?? match);
}
