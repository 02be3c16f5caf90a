import { isSpace, RESERVED_WORDS } from './sourceLanguage';

// The three call patterns, without captures: `test` finds where a match ends without building
// a match (each match is searched from where the last one ended, as in a global scan), and the
// name is read back from the text. Most names a body calls are not candidates, so this keeps
// call detection from allocating a match and a name for each of them.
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
  const found = new CallCollector(body, indexCandidates(candidates), ownName);
  if (body.includes('(')) {
    let searchStart = 0;
    for (CALL.lastIndex = 0; CALL.test(body); searchStart = CALL.lastIndex) {
      const nameEnd = skipSpaceBack(body, CALL.lastIndex - 1);
      found.call(callNameStart(body, identifierStart(body, nameEnd), searchStart, nameEnd), nameEnd);
    }
    if (body.includes('.')) {
      for (MEMBER_CALL.lastIndex = 0; MEMBER_CALL.test(body); ) {
        const nameEnd = skipSpaceBack(body, MEMBER_CALL.lastIndex - 1);
        found.call(identifierStart(body, nameEnd), nameEnd);
      }
    }
  }
  if (body.includes('<')) {
    for (ELEMENT.lastIndex = 0; ELEMENT.test(body); ) {
      found.element(elementNameStart(body, ELEMENT.lastIndex), ELEMENT.lastIndex);
    }
  }
  return found.names();
}

/** The distinct candidates found in one body, in order of discovery. */
class CallCollector {
  private called: Set<string> | null = null;

  constructor(
    private readonly body: string,
    private readonly byLength: CandidatesByLength,
    private readonly ownName: string,
  ) {}

  /** A call of the name at [start, end). */
  call(start: number, end: number): void {
    const name = candidateAt(this.body, start, end, this.byLength);
    if (name !== null && !RESERVED_WORDS.has(name)) this.add(name);
  }

  /** A markup element of the name at [start, end); reserved words never begin with a capital. */
  element(start: number, end: number): void {
    const name = candidateAt(this.body, start, end, this.byLength);
    if (name !== null) this.add(name);
  }

  names(): string[] {
    return this.called === null ? [] : [...this.called];
  }

  private add(name: string): void {
    if (name !== this.ownName) (this.called ??= new Set()).add(name);
  }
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
