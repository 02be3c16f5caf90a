// A tag stands at the start of the text or after white space and begins with an ASCII letter,
// which keeps "#1st", "a#b" and Markdown headings ("# Title") out.
const TAG = /(^|\s)#([a-zA-Z][\w/-]*)/g;

/** The distinct tags of a text (without "#"), in order of first appearance. */
export function extractTags(content: string): string[] {
  const tags = new Set<string>();
  for (const match of content.matchAll(TAG)) tags.add(match[2]);
  return [...tags];
}
