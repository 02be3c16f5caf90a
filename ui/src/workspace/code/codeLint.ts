// The code editor's small structural lint: where JSON stops parsing, unbalanced braces and
// parentheses in scripts, and HTML that opens far more tags than it closes.

import type { CodeLanguage } from './codeLanguages';

export interface CodeDiagnostic {
  from: number;
  to: number;
  severity: 'error' | 'warning';
  message: string;
}

/** One character at `offset`, kept inside the text. */
function oneCharacter(text: string, offset: number): { from: number; to: number } {
  const from = Math.min(Math.max(0, offset), Math.max(0, text.length - 1));
  return { from, to: Math.min(from + 1, text.length) };
}

function lintJson(text: string): CodeDiagnostic[] {
  try {
    JSON.parse(text);
    return [];
  } catch (error) {
    const message = (error instanceof Error && error.message) || 'Invalid JSON';
    const position = /position\s+(\d+)/i.exec(message);
    return [{ ...oneCharacter(text, position ? Number(position[1]) : 0), severity: 'error', message }];
  }
}

function count(text: string, character: string): number {
  let total = 0;
  for (let at = text.indexOf(character); at >= 0; at = text.indexOf(character, at + 1)) total += 1;
  return total;
}

function lintScript(text: string): CodeDiagnostic[] {
  const diagnostics: CodeDiagnostic[] = [];
  const last = oneCharacter(text, text.length - 1);
  for (const [open, close, name] of [
    ['{', '}', 'braces'],
    ['(', ')', 'parentheses'],
  ]) {
    const opened = count(text, open);
    const closed = count(text, close);
    if (opened !== closed) {
      diagnostics.push({ ...last, severity: 'warning', message: `Unbalanced ${name} (${open} ${opened} vs ${close} ${closed})` });
    }
  }
  return diagnostics;
}

const HTML_OPENING_TAG = /<[A-Za-z][^/>]*>/g;
const HTML_CLOSING_TAG = /<\/[A-Za-z][^>]*>/g;
const HTML_TAG_SLACK = 3;

function lintHtml(text: string): CodeDiagnostic[] {
  const opened = text.match(HTML_OPENING_TAG)?.length ?? 0;
  const closed = text.match(HTML_CLOSING_TAG)?.length ?? 0;
  if (opened <= closed + HTML_TAG_SLACK) return [];
  return [{ ...oneCharacter(text, 0), severity: 'warning', message: 'Many more opening HTML tags than closing tags' }];
}

/** The diagnostics for the whole text in the language. */
export function lintCode(text: string, language: CodeLanguage): CodeDiagnostic[] {
  switch (language) {
    case 'json':
      return lintJson(text);
    case 'javascript':
    case 'typescript':
      return lintScript(text);
    case 'html':
      return lintHtml(text);
    default:
      return [];
  }
}

/** The number the toolbar shows: errors only, warnings are not counted. */
export function errorCount(diagnostics: readonly CodeDiagnostic[]): number {
  return diagnostics.filter((diagnostic) => diagnostic.severity === 'error').length;
}
