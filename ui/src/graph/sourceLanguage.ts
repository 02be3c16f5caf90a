// What the extraction patterns share: language families, reserved words and line numbers.

export type LanguageFamily = 'script' | 'python' | 'rust' | 'c';

const FAMILIES = new Map<string, LanguageFamily>([
  ['ts', 'script'],
  ['tsx', 'script'],
  ['js', 'script'],
  ['jsx', 'script'],
  ['mjs', 'script'],
  ['cjs', 'script'],
  ['py', 'python'],
  ['rs', 'rust'],
  ['cpp', 'c'],
  ['c', 'c'],
  ['h', 'c'],
  ['hpp', 'c'],
  ['ino', 'c'],
]);

/** The family whose patterns read files of this extension; null when none does. */
export function languageFamily(extension: string): LanguageFamily | null {
  return FAMILIES.get(extension) ?? null;
}

/** Keywords that look like calls or declarations to the patterns but are never symbols. */
export const RESERVED_WORDS: ReadonlySet<string> = new Set([
  'if', 'for', 'while', 'switch', 'return', 'catch', 'function', 'class', 'const', 'let', 'var', 'new',
  'typeof', 'await', 'async', 'throw', 'try', 'else', 'case', 'break', 'continue', 'default', 'import',
  'export', 'from', 'void', 'delete', 'in', 'of', 'do', 'with', 'yield', 'super', 'this',
]);

/** The identifier of every name-capturing pattern. */
export const IDENTIFIER = '[A-Za-z_$][\\w$]*';

/** A double or single quote, the specifier, a double or single quote (they need not pair). */
export const QUOTED_SPECIFIER = `["']([^"']+)["']`;

/**
 * Calls `visit` with each match of a global pattern, left to right without overlaps. Unlike
 * `matchAll` it does not copy the pattern, which counts when it runs for every symbol body.
 * Every pattern passed here consumes at least one character per match.
 */
export function eachMatch(pattern: RegExp, text: string, visit: (match: RegExpExecArray) => void): void {
  pattern.lastIndex = 0;
  for (let match = pattern.exec(text); match !== null; match = pattern.exec(text)) visit(match);
}

/**
 * Line numbers of positions in one text. Line breaks are LF or CR LF, so counting LF is enough.
 * Positions are mostly asked in increasing order (one pattern's matches), so the count goes on
 * from the last position asked and starts over only when a position lies before it.
 */
export class LineIndex {
  private position = 0;
  private line = 1;

  constructor(private readonly text: string) {}

  /** The 1-based line of a position. */
  lineAt(position: number): number {
    if (position < this.position) {
      this.position = 0;
      this.line = 1;
    }
    const text = this.text;
    for (let at = text.indexOf('\n', this.position); at >= 0 && at < position; at = text.indexOf('\n', at + 1)) {
      this.line += 1;
    }
    this.position = position;
    return this.line;
  }

  /** The line of a match: where its first non-white character stands. */
  lineOfMatch(matchStart: number): number {
    return this.lineAt(firstNonWhite(this.text, matchStart));
  }
}

/** The position of the first non-white character at or after `from` (or `from` itself). */
export function firstNonWhite(text: string, from: number): number {
  for (let at = from; at < text.length; at += 1) if (!isSpace(text.charCodeAt(at))) return at;
  return from;
}

/** `\s` of the pattern grammar: Unicode white space and line terminators. */
export function isSpace(code: number): boolean {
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
