import { eachMatch, languageFamily, LineIndex, QUOTED_SPECIFIER, type LanguageFamily } from './sourceLanguage';
import type { ImportRecord } from './sourceTypes';

// Script family, whole content, applied in this order.
const IMPORT_FROM = new RegExp(String.raw`(?:^|\n)\s*import\s+(type\s+)?([\s\S]*?)\s+from\s+` + QUOTED_SPECIFIER, 'g');
const IMPORT_BARE = new RegExp(String.raw`(?:^|\n)\s*import\s+` + QUOTED_SPECIFIER, 'g');
const EXPORT_FROM = new RegExp(
  String.raw`(?:^|\n)\s*export\s+(?:type\s+)?(?:\*|\{[\s\S]*?\})\s+from\s+` + QUOTED_SPECIFIER,
  'g',
);
const REQUIRE = new RegExp(String.raw`require\(\s*` + QUOTED_SPECIFIER + String.raw`\s*\)`, 'g');
const DYNAMIC_IMPORT = new RegExp(String.raw`import\(\s*` + QUOTED_SPECIFIER + String.raw`\s*\)`, 'g');

// Every handled language, line by line.
const INCLUDE_LINE = /^\s*#\s*include\s+([<"])([^>"]+)[>"]/;
const PYTHON_IMPORT_LINE = /^\s*(?:from\s+([\w.]+)\s+import\s+(.+)|import\s+([\w.,\s]+))/;

const NAMESPACE_ALIAS = /\*\s+as\s+([A-Za-z_$][\w$]*)/;
const LEADING_IDENTIFIER = /^([A-Za-z_$][\w$]*)/;
const AS_WORD = /\s+as\s+/gi;

/** The imports of a content, in the order they are found; none for an unhandled extension. */
export function extractImports(content: string, extension: string): ImportRecord[] {
  const family = languageFamily(extension);
  if (family === null || content === '') return [];
  const found = new ImportCollector(family);
  const lines = new LineIndex(content);
  if (family === 'script') findScriptImports(content, lines, found);
  findLineImports(content, lines, found);
  return found.imports;
}

/** Records imports once per line, specifier and names. */
class ImportCollector {
  readonly imports: ImportRecord[] = [];
  private readonly keys = new Set<string>();

  constructor(private readonly family: LanguageFamily) {}

  add(line: number, specifier: string, names: string[], local?: boolean): void {
    const key = `${line}:${specifier}:${names.join(',')}`;
    if (this.keys.has(key)) return;
    this.keys.add(key);
    this.imports.push({
      specifier,
      local: local ?? this.isLocalSpecifier(specifier),
      line,
      names: distinctNames(names),
    });
  }

  /** A relative or absolute path is a file of the root; so is a bare header name in C-family code. */
  private isLocalSpecifier(specifier: string): boolean {
    if (specifier.startsWith('.') || specifier.startsWith('/')) return true;
    return this.family === 'c' && !specifier.includes('/') && specifier.endsWith('.h');
  }
}

function distinctNames(names: string[]): string[] {
  const kept = new Set<string>();
  for (const name of names) {
    const trimmed = name.trim();
    if (trimmed !== '') kept.add(trimmed);
  }
  return [...kept];
}

function findScriptImports(content: string, lines: LineIndex, found: ImportCollector): void {
  if (content.includes('import')) {
    eachMatch(IMPORT_FROM, content, (match) => found.add(lines.lineOfMatch(match.index), match[3], clauseNames(match[2])));
    eachMatch(IMPORT_BARE, content, (match) => found.add(lines.lineOfMatch(match.index), match[1], []));
  }
  if (content.includes('export')) {
    eachMatch(EXPORT_FROM, content, (match) => {
      const brace = match[0].indexOf('{');
      found.add(lines.lineOfMatch(match.index), match[1], brace < 0 ? [] : clauseNames(match[0].slice(brace)));
    });
  }
  if (content.includes('require(')) {
    eachMatch(REQUIRE, content, (match) => found.add(lines.lineOfMatch(match.index), match[1], []));
  }
  if (content.includes('import(')) {
    eachMatch(DYNAMIC_IMPORT, content, (match) => found.add(lines.lineOfMatch(match.index), match[1], []));
  }
}

/**
 * The per-line pass: C includes and Python imports. Only lines holding "import" or "include"
 * can match either pattern, so only those lines are cut out and tested.
 */
function findLineImports(content: string, lines: LineIndex, found: ImportCollector): void {
  for (const start of candidateLineStarts(content)) {
    const line = lineText(content, start);
    const lineNumber = lines.lineAt(start);
    const include = INCLUDE_LINE.exec(line);
    if (include) {
      found.add(lineNumber, include[2], [], include[1] === '"');
      continue;
    }
    const python = PYTHON_IMPORT_LINE.exec(line);
    if (!python) continue;
    if (python[1] !== undefined) {
      found.add(lineNumber, python[1].replace(/\./g, '/'), fromImportNames(python[2]), true);
      continue;
    }
    for (const part of python[3].split(',')) {
      const module = cutBeforeAs(part.trim());
      if (module === '') continue;
      const segments = module.split('.');
      found.add(lineNumber, module.replace(/\./g, '/'), [segments[segments.length - 1]], true);
    }
  }
}

/** Starts of the lines that contain "import" or "include", in text order, each once. */
function candidateLineStarts(content: string): number[] {
  const hits: number[] = [];
  for (const word of ['import', 'include']) {
    for (let at = content.indexOf(word); at >= 0; at = content.indexOf(word, at + word.length)) hits.push(at);
  }
  hits.sort((a, b) => a - b);
  const starts: number[] = [];
  for (const hit of hits) {
    const start = content.lastIndexOf('\n', hit - 1) + 1;
    if (starts[starts.length - 1] !== start) starts.push(start);
  }
  return starts;
}

/** The line that begins at `start`, without its LF or CR LF. */
function lineText(content: string, start: number): string {
  const newline = content.indexOf('\n', start);
  if (newline < 0) return content.slice(start);
  return content.slice(start, content[newline - 1] === '\r' && newline > start ? newline - 1 : newline);
}

/** Names of "from pkg import a, b as c": aliases, "*" and parenthesised names left out. */
function fromImportNames(list: string): string[] {
  const names: string[] = [];
  for (const item of list.split(',')) {
    const name = cutBeforeAs(item.trim());
    if (name === '' || name === '*' || name.startsWith('(')) continue;
    names.push(name);
  }
  return names;
}

/** The text before the first white-space-delimited "as" (any case). */
function cutBeforeAs(text: string): string {
  AS_WORD.lastIndex = 0;
  const found = AS_WORD.exec(text);
  return found ? text.slice(0, found.index) : text;
}

/** The text after the last white-space-delimited "as" (any case), trimmed. */
function afterLastAs(text: string): string {
  let after = -1;
  AS_WORD.lastIndex = 0;
  for (let found = AS_WORD.exec(text); found; found = AS_WORD.exec(text)) {
    after = found.index + found[0].length;
    // The "as" and its white space are consumed; step back so "a as as b" still finds the last one.
    AS_WORD.lastIndex = found.index + found[0].length - 1;
  }
  return (after < 0 ? text : text.slice(after)).trim();
}

/** The names an import clause brings in ("React, { useState as useS }" gives React and useS). */
export function clauseNames(clause: string): string[] {
  const text = clause.trim();
  if (text === '' || text === '*') return [];
  if (text.startsWith('{')) return bracedNames(text);
  const names = new Set<string>();
  const alias = NAMESPACE_ALIAS.exec(text);
  if (alias) names.add(alias[1]);
  const leading = LEADING_IDENTIFIER.exec(text);
  if (leading && leading[1] !== 'type') names.add(leading[1]);
  const brace = text.indexOf('{');
  if (brace >= 0) for (const name of bracedNames(text.slice(brace))) names.add(name);
  return [...names];
}

/** Names between the first "{" and the last "}": each item's alias, or the item itself. */
function bracedNames(text: string): string[] {
  const close = text.lastIndexOf('}');
  const inner = text.slice(1, close > 0 ? close : text.length);
  const names: string[] = [];
  for (const item of inner.split(',')) {
    const trimmed = item.trim();
    const name = afterLastAs(trimmed.startsWith('type ') ? trimmed.slice(5) : trimmed);
    if (name !== '') names.push(name);
  }
  return names;
}
