import { describe, expect, it } from 'vitest';
import {
  CODE_LANGUAGES,
  detectLanguageFromContent,
  detectLanguageFromPath,
  unwrapSingleFence,
  wrapAsFence,
  type CodeLanguage,
} from '../../src/workspace/code/codeLanguages';

const FENCE = '```';

describe('code languages', () => {
  it('lists the languages in menu order', () => {
    expect(CODE_LANGUAGES.map(({ id, label }) => `${id}:${label}`)).toEqual([
      'typescript:TypeScript',
      'javascript:JavaScript',
      'json:JSON',
      'html:HTML',
      'css:CSS',
      'markdown:Markdown',
      'text:Plain text',
    ]);
  });

  it.each<[string, CodeLanguage]>([
    ['src/app.ts', 'typescript'],
    ['View.TSX', 'typescript'],
    ['a.js', 'javascript'],
    ['a.jsx', 'javascript'],
    ['a.mjs', 'javascript'],
    ['a.cjs', 'javascript'],
    ['data.JSON', 'json'],
    ['page.html', 'html'],
    ['page.htm', 'html'],
    ['site.css', 'css'],
    ['Notes/Home.md', 'markdown'],
    ['README.markdown', 'markdown'],
    ['script.py', 'text'],
    ['tsconfig', 'text'],
  ])('the path %s means %s', (path, language) => {
    expect(detectLanguageFromPath(path)).toBe(language);
  });

  it.each<[string, CodeLanguage | null]>([
    [`${FENCE}ts\nlet a = 1;\n${FENCE}`, 'typescript'],
    [`${FENCE}TSX\nx\n${FENCE}`, 'typescript'],
    [`${FENCE}typescript\nx\n${FENCE}`, 'typescript'],
    [`${FENCE}js\nx\n${FENCE}`, 'javascript'],
    [`${FENCE}jsx\nx\n${FENCE}`, 'javascript'],
    [`${FENCE}mjs\nx\n${FENCE}`, 'javascript'],
    [`${FENCE}json  \n{}\n${FENCE}  `, 'json'],
    [`${FENCE}htm\nx\n${FENCE}`, 'html'],
    [`${FENCE}scss\nx\n${FENCE}`, 'css'],
    [`${FENCE}md\nx\n${FENCE}`, 'markdown'],
    [`${FENCE}python\nx\n${FENCE}`, 'text'],
    [`${FENCE}\nx\n${FENCE}`, 'text'],
    [`\n\n  ${FENCE}css\nx\n${FENCE}\n\n`, 'css'],
    [`${FENCE}md\n${FENCE}js\ninner\n${FENCE}\n${FENCE}`, 'markdown'],
    [`intro\n${FENCE}json\n{}\n${FENCE}`, null],
    [`${FENCE}json\n{}\n${FENCE}\nafter`, null],
    [`${FENCE}c#\nx\n${FENCE}`, null],
    [`${FENCE}json\n${FENCE}`, null],
    ['plain text', null],
  ])('the content %j is %s', (text, language) => {
    expect(detectLanguageFromContent(text)).toBe(language);
  });

  it.each<[string, { code: string; language: CodeLanguage } | null]>([
    [`${FENCE}json\n{"a": 1}\n${FENCE}\n`, { code: '{"a": 1}', language: 'json' }],
    [`${FENCE}\n\nline\n\n${FENCE}`, { code: '\nline\n', language: 'text' }],
    [`${FENCE}md\n${FENCE}js\ninner\n${FENCE}\n${FENCE}`, { code: `${FENCE}js\ninner\n${FENCE}`, language: 'markdown' }],
    [`${FENCE}json\n\n${FENCE}`, { code: '', language: 'json' }],
    ['no fence', null],
  ])('unwrapping %j', (text, expected) => {
    expect(unwrapSingleFence(text)).toEqual(expected);
  });

  it.each<[string, CodeLanguage, string]>([
    ['let a;', 'typescript', `${FENCE}ts\nlet a;\n${FENCE}\n`],
    ['a;\n', 'javascript', `${FENCE}js\na;\n${FENCE}\n`],
    ['{}\n\n', 'json', `${FENCE}json\n{}\n\n${FENCE}\n`],
    ['<p>', 'html', `${FENCE}html\n<p>\n${FENCE}\n`],
    ['a {}', 'css', `${FENCE}css\na {}\n${FENCE}\n`],
    ['# x', 'markdown', `${FENCE}md\n# x\n${FENCE}\n`],
    ['plain', 'text', `${FENCE}\nplain\n${FENCE}\n`],
  ])('wrapping %j as %s', (code, language, expected) => {
    expect(wrapAsFence(code, language)).toBe(expected);
  });

  it('wraps back what it unwraps', () => {
    const note = `${FENCE}json\n{\n  "a": 1\n}\n${FENCE}\n`;
    const { code, language } = unwrapSingleFence(note)!;
    expect(wrapAsFence(code, language)).toBe(note);
  });
});
