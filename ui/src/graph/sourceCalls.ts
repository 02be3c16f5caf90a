import { RESERVED_WORDS } from './sourceLanguage';

const CALL = /\b([A-Za-z_$][\w$]*)\s*\(/g;
const MEMBER_CALL = /\.([A-Za-z_$][\w$]*)\s*\(/g;
const ELEMENT = /<([A-Z][A-Za-z0-9_]*)\b/g;

/**
 * The known names a symbol's body calls, each once, in order of discovery: plain calls, then
 * member calls ("this.save("), then markup elements ("<Button"). The symbol's own name never counts.
 */
export function detectCalls(body: string, candidates: ReadonlySet<string>, ownName: string): string[] {
  const called = new Set<string>();
  if (candidates.size === 0) return [];
  const isCall = (name: string) => name !== ownName && candidates.has(name) && !RESERVED_WORDS.has(name);
  if (body.includes('(')) {
    for (const match of body.matchAll(CALL)) if (isCall(match[1])) called.add(match[1]);
    if (body.includes('.')) for (const match of body.matchAll(MEMBER_CALL)) if (isCall(match[1])) called.add(match[1]);
  }
  // Element names are not tested against reserved words: none of them begins with a capital.
  if (body.includes('<')) {
    for (const match of body.matchAll(ELEMENT)) {
      if (match[1] !== ownName && candidates.has(match[1])) called.add(match[1]);
    }
  }
  return [...called];
}
