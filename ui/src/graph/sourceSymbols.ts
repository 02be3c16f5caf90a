import { eachMatch, firstNonWhite, IDENTIFIER, languageFamily, LineIndex, RESERVED_WORDS, type LanguageFamily } from './sourceLanguage';
import type { ExtractedSymbol } from './sourceTypes';
import type { SymbolKind } from './types';

/** "capital": a component when the name begins with an ASCII capital letter, else a function. */
type PatternKind = SymbolKind | 'capital';

interface SymbolPattern {
  pattern: RegExp;
  kind: PatternKind;
  /** Texts of which every match holds one; a content without any of them is not scanned. */
  needs?: string[];
  /** A further test of a match; the match is kept when absent. */
  accept?: (match: RegExpExecArray, content: string) => boolean;
}

const pattern = (source: string, flags = 'g') => new RegExp(source.replace(/NAME/g, `(${IDENTIFIER})`), flags);

const SCRIPT_PATTERNS: SymbolPattern[] = [
  {
    pattern: pattern(String.raw`(?:export\s+)?(?:default\s+)?(?:async\s+)?function\s+NAME\s*\(`),
    kind: 'capital',
    needs: ['function'],
  },
  {
    pattern: pattern(
      String.raw`(?:export\s+)?(?:default\s+)?const\s+NAME\s*=\s*(?:async\s*)?(?:\([^)]*\)|[A-Za-z_$][\w$]*)\s*=>`,
    ),
    kind: 'capital',
    needs: ['=>'],
  },
  {
    pattern: pattern(String.raw`(?:export\s+)?(?:default\s+)?const\s+NAME\s*=\s*(?:React\.)?(?:memo|forwardRef)\s*\(`),
    kind: 'component',
    needs: ['memo', 'forwardRef'],
  },
  { pattern: pattern(String.raw`(?:export\s+)?class\s+NAME\b`), kind: 'class', needs: ['class'] },
  {
    pattern: pattern(String.raw`(?:export\s+)?(?:type|interface|enum)\s+NAME\b`),
    kind: 'type',
    needs: ['type', 'interface', 'enum'],
  },
  {
    pattern: pattern(String.raw`(?:^|\n)\s*(?:public|private|protected|async|static|readonly|get|set)\s+NAME\s*\(`),
    kind: 'method',
    accept: (match) => match[1] !== 'constructor',
  },
  {
    pattern: pattern(String.raw`(?:^|\n)\s*NAME\s*\([^;{}]*\)\s*\{`),
    kind: 'method',
    // A call statement at the start of a line is no method; class members stand indented.
    accept: (match, content) => nameColumn(content, match.index) >= 2,
  },
];

const PYTHON_PATTERNS: SymbolPattern[] = [
  { pattern: pattern(String.raw`^\s*(?:async\s+)?def\s+NAME\s*\(`, 'gm'), kind: 'function', needs: ['def'] },
  { pattern: pattern(String.raw`^\s*class\s+NAME\b`, 'gm'), kind: 'class', needs: ['class'] },
];

const RUST_PATTERNS: SymbolPattern[] = [
  { pattern: pattern(String.raw`(?:pub\s+)?(?:async\s+)?fn\s+NAME\s*[<(]`), kind: 'function', needs: ['fn'] },
  {
    pattern: pattern(String.raw`(?:pub\s+)?(?:struct|enum|trait|type|impl)\s+NAME\b`),
    kind: 'type',
    needs: ['struct', 'enum', 'trait', 'type', 'impl'],
  },
];

const PATTERNS: Record<Exclude<LanguageFamily, 'c'>, SymbolPattern[]> = {
  script: SCRIPT_PATTERNS,
  python: PYTHON_PATTERNS,
  rust: RUST_PATTERNS,
};

const C_FUNCTION = pattern(String.raw`(?:^|\n)\s*(?:[\w:<>&*~]+\s+)+NAME\s*\([^;{}]*\)\s*(?:const\s*)?\{`);
const C_QUALIFIED = pattern(String.raw`\bNAME::NAME\s*\(`);
const C_TYPE = pattern(String.raw`(?:class|struct)\s+NAME\b`);

/** The symbols of a content without bodies, ordered by offset; none for an unhandled extension. */
export function extractSymbols(content: string, extension: string): ExtractedSymbol[] {
  const family = languageFamily(extension);
  if (family === null || content === '') return [];
  const found = new SymbolCollector(new LineIndex(content));
  if (family === 'c') findCSymbols(content, found);
  else for (const entry of PATTERNS[family]) findSymbols(content, entry, found);
  return found.sorted();
}

function findSymbols(content: string, { pattern, kind, accept, needs }: SymbolPattern, found: SymbolCollector): void {
  if (needs && !needs.some((text) => content.includes(text))) return;
  eachMatch(pattern, content, (match) => {
    if (!accept || accept(match, content)) found.add(match[1], kind, match.index);
  });
}

function findCSymbols(content: string, found: SymbolCollector): void {
  if (content.includes('{')) eachMatch(C_FUNCTION, content, (match) => found.add(match[1], 'function', match.index));
  // "Widget::draw(" defines the method and names its type, both where the match starts.
  if (content.includes('::')) {
    eachMatch(C_QUALIFIED, content, (match) => {
      found.add(match[2], 'method', match.index);
      found.add(match[1], 'type', match.index);
    });
  }
  if (content.includes('class') || content.includes('struct')) {
    eachMatch(C_TYPE, content, (match) => found.add(match[1], 'type', match.index));
  }
}

/** How far the name of a line-start match stands from the start of its line. */
function nameColumn(content: string, matchStart: number): number {
  const name = firstNonWhite(content, matchStart);
  return name - (content.lastIndexOf('\n', name - 1) + 1);
}

/** Records symbols once per name and offset, leaving out reserved words. */
class SymbolCollector {
  private readonly symbols: ExtractedSymbol[] = [];
  /** Offset → the names recorded there; most offsets hold one. */
  private readonly namesAt = new Map<number, string | string[]>();

  constructor(private readonly lines: LineIndex) {}

  add(name: string, kind: PatternKind, offset: number): void {
    if (name === '' || RESERVED_WORDS.has(name) || !this.claim(name, offset)) return;
    this.symbols.push({ name, kind: kind === 'capital' ? capitalKind(name) : kind, line: this.lines.lineOfMatch(offset), offset });
  }

  /** Whether `name` is new at `offset`; records it. */
  private claim(name: string, offset: number): boolean {
    const names = this.namesAt.get(offset);
    if (names === undefined) this.namesAt.set(offset, name);
    else if (typeof names === 'string') {
      if (names === name) return false;
      this.namesAt.set(offset, [names, name]);
    } else {
      if (names.includes(name)) return false;
      names.push(name);
    }
    return true;
  }

  /** By offset; equal offsets keep the order they were found in (the sort is stable). */
  sorted(): ExtractedSymbol[] {
    return this.symbols.sort((a, b) => a.offset - b.offset);
  }
}

function capitalKind(name: string): SymbolKind {
  const first = name.charCodeAt(0);
  return first >= 65 && first <= 90 ? 'component' : 'function';
}
