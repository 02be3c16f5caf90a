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

const NON_WHITE = /\S/g;

/**
 * Line numbers of positions in one text. Line breaks are LF or CR LF, so counting LF is
 * enough; the break positions are found once, on first use.
 */
export class LineIndex {
  private breaks: number[] | null = null;

  constructor(private readonly text: string) {}

  /** The 1-based line of a position. */
  lineAt(position: number): number {
    const breaks = this.breaks ?? this.findBreaks();
    let low = 0;
    let high = breaks.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (breaks[middle] < position) low = middle + 1;
      else high = middle;
    }
    return low + 1;
  }

  /** The line of a match: where its first non-white character stands. */
  lineOfMatch(matchStart: number): number {
    return this.lineAt(firstNonWhite(this.text, matchStart));
  }

  private findBreaks(): number[] {
    const breaks: number[] = [];
    for (let at = this.text.indexOf('\n'); at >= 0; at = this.text.indexOf('\n', at + 1)) breaks.push(at);
    this.breaks = breaks;
    return breaks;
  }
}

/** The position of the first non-white character at or after `from` (or `from` itself). */
export function firstNonWhite(text: string, from: number): number {
  NON_WHITE.lastIndex = from;
  const found = NON_WHITE.exec(text);
  return found ? found.index : from;
}
