// Code figures are built by the preview itself from escaped text and the highlighter's markup,
// and hold most of a note's elements. They are kept out of the sanitiser's work as empty
// placeholders and put back afterwards. A placeholder is only recognised with the nonce of its
// own renderer, so text in a note cannot produce one; and a figure put back anywhere is
// escaped text in fixed markup that closes no element it was not itself opened.
// A placeholder names its figure by a hash of the figure's text, so the same code gives the
// same placeholder in every rendering and the sanitised result around it can be reused.

/** The code figures of a rendering, by the name their placeholders carry. */
export interface CodeSlots {
  nonce: string;
  figures: Map<string, string>;
}

function randomNonce(): string {
  const bytes = new Uint8Array(12);
  if (globalThis.crypto?.getRandomValues) globalThis.crypto.getRandomValues(bytes);
  else for (let i = 0; i < bytes.length; i += 1) bytes[i] = Math.floor(Math.random() * 256);
  return [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** A 53-bit hash of the text with its length: two different figures practically never share it. */
function figureName(text: string): string {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    h1 = Math.imul(h1 ^ code, 2654435761);
    h2 = Math.imul(h2 ^ code, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return `${text.length.toString(36)}x${(4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(36)}`;
}

/** Starts collecting code figures; `nonce` keeps the placeholders of an earlier collection valid. */
export function createCodeSlots(nonce: string = randomNonce()): CodeSlots {
  return { nonce, figures: new Map() };
}

/** Keeps a figure and returns its placeholder. */
export function codeSlot(slots: CodeSlots, figure: string): string {
  const name = figureName(figure);
  slots.figures.set(name, figure);
  return `<pre data-code-slot="${slots.nonce}-${name}"></pre>`;
}

/** Puts the kept figures back in place of their placeholders. */
export function fillCodeSlots(html: string, slots: CodeSlots): string {
  if (slots.figures.size === 0) return html;
  const placeholder = new RegExp(`<pre data-code-slot="${slots.nonce}-([0-9a-z]+)"></pre>`, 'g');
  return html.replace(placeholder, (match, name: string) => slots.figures.get(name) ?? match);
}
