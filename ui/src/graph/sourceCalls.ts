import { RESERVED_WORDS } from './sourceLanguage';

// The three call patterns, without captures: `test` finds where a match ends without building
// a match, and the name is read back from the text. Most names a body calls are not candidates,
// so this keeps call detection from allocating a match and a name for each of them.
const CALL = /\b[A-Za-z_$][\w$]*\s*\(/g;
const MEMBER_CALL = /\.[A-Za-z_$][\w$]*\s*\(/g;
const ELEMENT = /<[A-Z][A-Za-z0-9_]*\b/g;

/** Candidate names by length, so a name in the text is compared without cutting it out. */
type CandidatesByLength = Map<number, string[]>;

// One file's symbols share their candidate set, so it is indexed once per set.
const indexedSets = new WeakMap<ReadonlySet<string>, CandidatesByLength>();

/**
 * The known names a symbol's body calls, each once, in order of discovery: plain calls
 * ("helper("), then member calls ("this.save("), then markup elements ("<Button"). The
 * symbol's own name never counts, nor do reserved words in calls.
 */
export function detectCalls(body: string, candidates: ReadonlySet<string>, ownName: string): string[] {
  if (candidates.size === 0) return [];
  const byLength = indexCandidates(candidates);
  const called = new Set<string>();
  const addCall = (start: number, end: number) => {
    const name = candidateAt(body, start, end, byLength);
    if (name !== null && name !== ownName && !RESERVED_WORDS.has(name)) called.add(name);
  };
  if (body.includes('(')) {
    eachMatchEnd(CALL, body, (end, searchStart) => {
      const nameEnd = skipSpaceBack(body, end - 1);
      addCall(callNameStart(body, identifierStart(body, nameEnd), searchStart, nameEnd), nameEnd);
    });
    if (body.includes('.')) {
      eachMatchEnd(MEMBER_CALL, body, (end) => {
        const nameEnd = skipSpaceBack(body, end - 1);
        addCall(identifierStart(body, nameEnd), nameEnd);
      });
    }
  }
  if (body.includes('<')) {
    eachMatchEnd(ELEMENT, body, (end) => {
      const name = candidateAt(body, elementNameStart(body, end), end, byLength);
      if (name !== null && name !== ownName) called.add(name);
    });
  }
  return [...called];
}

function indexCandidates(candidates: ReadonlySet<string>): CandidatesByLength {
  let byLength = indexedSets.get(candidates);
  if (byLength) return byLength;
  byLength = new Map();
  for (const name of candidates) {
    const list = byLength.get(name.length);
    if (list) list.push(name);
    else byLength.set(name.length, [name]);
  }
  indexedSets.set(candidates, byLength);
  return byLength;
}

/** The candidate written at [start, end) of the text, or null. */
function candidateAt(text: string, start: number, end: number, byLength: CandidatesByLength): string | null {
  if (start >= end) return null;
  const list = byLength.get(end - start);
  if (list === undefined) return null;
  for (const name of list) if (text.startsWith(name, start)) return name;
  return null;
}

/** Calls `visit` with the end of each match of a global pattern and where its search began. */
function eachMatchEnd(pattern: RegExp, text: string, visit: (end: number, searchStart: number) => void): void {
  let searchStart = 0;
  pattern.lastIndex = 0;
  while (pattern.test(text)) {
    const end = pattern.lastIndex;
    visit(end, searchStart);
    searchStart = end;
  }
}

/** Where the white space before `position` begins (the end of the name before a "("). */
function skipSpaceBack(text: string, position: number): number {
  let at = position;
  while (at > 0 && isSpace(text.charCodeAt(at - 1))) at -= 1;
  return at;
}

/** Where the run of identifier characters that ends at `end` begins. */
function identifierStart(text: string, end: number): number {
  let at = end;
  while (at > 0 && isIdentifierPart(text.charCodeAt(at - 1))) at -= 1;
  return at;
}

/** Where an element name that ends at `end` begins (just after its "<"). */
function elementNameStart(text: string, end: number): number {
  let at = end;
  while (at > 0 && isWordPart(text.charCodeAt(at - 1))) at -= 1;
  return at;
}

/**
 * Where a plain-call match starts inside a run of identifier characters: the first position,
 * not before the search began, that may start an identifier and stands at a word boundary.
 * Only a "$" inside the run can put a later boundary there ("a$b(" is read as "a$b").
 */
function callNameStart(text: string, runStart: number, searchStart: number, runEnd: number): number {
  for (let at = Math.max(runStart, searchStart); at < runEnd; at += 1) {
    const code = text.charCodeAt(at);
    if (isIdentifierStart(code) && isWordPart(text.charCodeAt(at - 1)) !== isWordPart(code)) return at;
  }
  return runEnd;
}

/** `\w`: ASCII letters, digits and "_". */
function isWordPart(code: number): boolean {
  return (code >= 97 && code <= 122) || (code >= 65 && code <= 90) || (code >= 48 && code <= 57) || code === 95;
}

function isIdentifierPart(code: number): boolean {
  return isWordPart(code) || code === 36;
}

/** `[A-Za-z_$]`. */
function isIdentifierStart(code: number): boolean {
  return (code >= 97 && code <= 122) || (code >= 65 && code <= 90) || code === 95 || code === 36;
}

/** `\s` of the pattern grammar: Unicode white space and line terminators. */
function isSpace(code: number): boolean {
  if (code <= 32) return code === 32 || (code >= 9 && code <= 13);
  if (code < 160) return false;
  return (
    code === 160 ||
    code === 5760 ||
    (code >= 8192 && code <= 8202) ||
    code === 8232 ||
    code === 8233 ||
    code === 8239 ||
    code === 8287 ||
    code === 12288 ||
    code === 65279
  );
}
