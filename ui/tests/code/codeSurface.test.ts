import { describe, expect, it } from 'vitest';
import type { CodeLanguage } from '../../src/workspace/code/codeLanguages';
import { errorCount, lintCode } from '../../src/workspace/code/codeLint';
import { lintCountText, noteWithCode, openCodeDocument } from '../../src/workspace/code/codeSurface';

const FENCE = '```';

describe('opening a note as code and writing it back', () => {
  it('opens a JSON note fenced as JSON; a language change rewrites the fence tag', () => {
    const content = `${FENCE}json\n{"a": 1}\n${FENCE}\n`;
    const document = openCodeDocument(content, 'data.md');
    expect(document).toEqual({ code: '{"a": 1}', language: 'json', fenced: true });
    expect(noteWithCode(content, { ...document, language: 'css' })).toBe(`${FENCE}css\n{"a": 1}\n${FENCE}\n`);
  });

  it('opens a .ts note unfenced as TypeScript and writes it back with a final LF', () => {
    const content = 'export const a = 1;';
    const document = openCodeDocument(content, 'src/script.ts');
    expect(document).toEqual({ code: content, language: 'typescript', fenced: false });
    expect(noteWithCode(content, { ...document, code: 'export const a = 2;' })).toBe('export const a = 2;\n');
    expect(noteWithCode(content, { ...document, code: 'a;\n' })).toBe('a;\n');
  });

  it('opens an ordinary note as Markdown', () => {
    expect(openCodeDocument('# Home\n\nText', 'Home.md')).toEqual({ code: '# Home\n\nText', language: 'markdown', fenced: false });
  });

  it.each([
    ['fenced', `---\ntitle: Data\ntags: [a]\n---\n${FENCE}json\n{}\n${FENCE}\n`, `---\ntitle: Data\ntags: [a]\n---\n\n${FENCE}json\n{"b": 2}\n${FENCE}\n`],
    ['unfenced, right after the block', '---\ntitle: Script\n---\nlet a;\n', '---\ntitle: Script\n---\n\n{"b": 2}\n'],
    ['unfenced, after a blank line', '---\ntitle: Script\n---\n\n\nlet a;\n', '---\ntitle: Script\n---\n\n{"b": 2}\n'],
  ])('keeps the frontmatter with one blank line after it (%s)', (_name, content, expected) => {
    const document = openCodeDocument(content, 'x.ts');
    expect(noteWithCode(content, { ...document, code: '{"b": 2}' })).toBe(expected);
  });

  it('opening and writing back unchanged code leaves a note with frontmatter as it is', () => {
    const content = '---\ntitle: Script\n---\n\nlet a;\n';
    expect(noteWithCode(content, openCodeDocument(content, 'x.ts'))).toBe(content);
  });
});

describe('lint', () => {
  it.each<[string, CodeLanguage, string]>([
    ['valid JSON', 'json', '{"a": [1, 2]}'],
    ['JSON with brackets in strings (JSON is not otherwise checked)', 'json', '{"a": "(("}'],
    ['a script with balanced braces', 'javascript', 'function f() { return (1); }'],
    ['HTML with closed tags', 'html', '<div><p>a</p></div>'],
    ['plain text', 'text', '{{{((('],
    ['CSS', 'css', 'a { color: red'],
    ['Markdown', 'markdown', '<p><p><p><p><p>'],
  ])('%s has no diagnostics', (_name, language, text) => {
    expect(lintCode(text, language)).toEqual([]);
  });

  it('puts a JSON error at the position its message names, clamped, one character wide', () => {
    const text = '{"a": 1,}';
    const [diagnostic] = lintCode(text, 'json');
    expect(diagnostic.severity).toBe('error');
    const named = /position\s+(\d+)/i.exec(diagnostic.message);
    expect(named).not.toBeNull();
    expect(diagnostic.from).toBe(Number(named![1]));
    expect(diagnostic.to).toBe(diagnostic.from + 1);
    const [atEnd] = lintCode('{"a": ', 'json');
    expect(atEnd.to).toBeLessThanOrEqual(6);
    expect(atEnd.to - atEnd.from).toBe(1);
  });

  it('puts a JSON error without a position at 0', () => {
    const [diagnostic] = lintCode('', 'json');
    expect([diagnostic.from, diagnostic.to, diagnostic.severity]).toEqual([0, 0, 'error']);
  });

  it.each<[string, 'javascript' | 'typescript', string[]]>([
    ['function f() {\n  if (a) {\n}', 'javascript', ['Unbalanced braces ({ 2 vs } 1)']],
    ['f(a, (b);', 'typescript', ['Unbalanced parentheses (( 2 vs ) 1)']],
    ['f(}', 'typescript', ['Unbalanced braces ({ 0 vs } 1)', 'Unbalanced parentheses (( 1 vs ) 0)']],
    ['const s = "{";', 'javascript', ['Unbalanced braces ({ 1 vs } 0)']],
  ])('warns on the last character of %j', (text, language, messages) => {
    const diagnostics = lintCode(text, language);
    expect(diagnostics.map((d) => d.message)).toEqual(messages);
    for (const d of diagnostics) expect([d.from, d.to, d.severity]).toEqual([text.length - 1, text.length, 'warning']);
    expect(errorCount(diagnostics)).toBe(0);
  });

  it.each<[string, number]>([
    ['<div><p><span>', 0],
    ['<div><p><span><b>', 1],
    ['<div><p><span><b><i></i>', 1],
    ['<div><p><span><b><i></i></b>', 0],
    ['<br/><img src="a"/><hr/><br/><br/>', 0],
  ])('counts HTML tags in %j', (text, warnings) => {
    const diagnostics = lintCode(text, 'html');
    expect(diagnostics.length).toBe(warnings);
    for (const d of diagnostics) {
      expect(d).toEqual({ from: 0, to: 1, severity: 'warning', message: 'Many more opening HTML tags than closing tags' });
    }
  });

  it('counts only errors', () => {
    expect(errorCount(lintCode('{', 'json'))).toBe(1);
    expect(errorCount(lintCode('{', 'javascript'))).toBe(0);
  });

  it.each<[number, string]>([
    [0, 'No issues'],
    [1, '1 issue'],
    [2, '2 issues'],
    [11, '11 issues'],
  ])('%d errors read %s', (count, text) => {
    expect(lintCountText(count)).toBe(text);
  });
});
