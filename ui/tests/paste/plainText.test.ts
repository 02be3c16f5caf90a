import { describe, expect, it } from 'vitest';
import { formatPlainTextAsMarkdown, looksLikePlainText } from '../../src/workspace/paste/plainText';
import { PASTE_PROMPT_TEXT, pastedText, shouldAskOnPaste } from '../../src/workspace/paste/pastePrompt';

const line = (length: number, word = 'word') => `${word} `.repeat(Math.ceil(length / (word.length + 1))).slice(0, length - 1) + 'x';

describe('looksLikePlainText', () => {
  it.each<[string, string, boolean]>([
    ['a 45-character line', line(45), true],
    ['a 39-character line', line(39), false],
    ['a 40-character line', line(40), true],
    ['surrounding white space does not count towards the length', `   ${line(39)}   \n\n`, false],
    ['three lines averaging 70 characters', [line(70), line(70), line(70)].join('\n'), true],
    ['three lines averaging exactly 60 characters', [line(60), line(60), line(60)].join('\n'), false],
    ['three lines averaging 61 characters', [line(61), line(61), line(61)].join('\n'), true],
    ['four lines averaging 70 characters', [line(70), line(70), line(70), line(70)].join('\n'), false],
    ['four lines, one of 121 characters', [line(70), line(121), line(70), line(70)].join('\n'), true],
    ['four lines, the longest of 120 characters', [line(70), line(120), line(70), line(70)].join('\n'), false],
    ['blank lines are not lines', [line(70), '   ', line(70), '', line(70), '', line(70)].join('\n'), false],
    ['a pasted list', `- ${line(60)}\n- ${line(60)}\n- ${line(60)}`, false],
    ['a numbered list', `1. ${line(70)}\n2. ${line(70)}`, false],
    ['a heading', `## ${line(70)}`, false],
    ['a quote', `> ${line(70)}`, false],
    ['a table row', `| ${line(60)} | b |`, false],
    ['a fence', '```\n' + line(70), false],
    ['a rule', `---x ${line(70)}`, false],
    ['a link', `${line(50)} [docs](https://example.com) more`, false],
    ['an image', `${line(50)} ![shot](a.png)`, false],
    ['bold text', `${line(50)} **strong** more`, false],
    ['bold with underscores', `${line(50)} __strong__ more`, false],
    ['inline code, across lines', `${line(50)} \`a\nb\` more`, false],
    ['a wikilink', `${line(50)} [[Plan]] more`, false],
    ['a hash without a space is no heading', `#hashtag ${line(50)}`, true],
    ['frontmatter is not part of the body', `---\ntitle: x\n---\n${line(39)}`, false],
    ['frontmatter before prose', `---\ntitle: x\n---\n${line(70)}`, true],
    ['nothing', '', false],
  ])('%s', (_name, text, expected) => {
    expect(looksLikePlainText(text)).toBe(expected);
  });
});

describe('formatPlainTextAsMarkdown', () => {
  it.each<[string, string, string]>([
    ['a short list becomes a heading and bullets', 'Shopping list for Saturday\n\nmilk\neggs\nbread', '# Shopping list for Saturday\n\n- milk\n- eggs\n- bread\n'],
    [
      'a long paragraph becomes one paragraph per sentence, the first a heading',
      'Notes from the planning meeting on Monday! The team agreed to ship the beta at the end of the month. "Marketing" will prepare the launch post. (Support) will staff the chat during launch week.',
      '# Notes from the planning meeting on Monday!\n\nThe team agreed to ship the beta at the end of the month.\n\n"Marketing" will prepare the launch post.\n\n(Support) will staff the chat during launch week.\n',
    ],
    [
      'a first sentence with ". " inside stays a paragraph',
      'We met at 9 a.m. in the office today. The team agreed to ship the beta at the end of the month. Marketing will prepare the launch post. Support will staff the chat.',
      'We met at 9 a.m. in the office today.\n\nThe team agreed to ship the beta at the end of the month.\n\nMarketing will prepare the launch post.\n\nSupport will staff the chat.\n',
    ],
    ['a paragraph of 160 characters is not split', `${'A'.repeat(100)}. ${'B'.repeat(57)}`, `${'A'.repeat(100)}. ${'B'.repeat(57)}\n`],
    ['a lower-case start is no new sentence', `${'a'.repeat(100)}. and ${'b'.repeat(70)}`, `${'a'.repeat(100)}. and ${'b'.repeat(70)}\n`],
    ['wrapped lines of a sentence are joined', 'First line\n\nthis wraps\nacross lines.\n', '# First line\n\nthis wraps across lines.\n'],
    ['items already marked keep their mark', 'Title\n\n- one\ntwo', '# Title\n\n- one\n- two\n'],
    ['CR LF, tabs, trailing spaces and blank lines of spaces', 'Title  \r\n  \r\none\tand\r\ntwo  \r\n', '# Title\n\n- one  and\n- two\n'],
    ['a long first line is no heading', `${'x'.repeat(81)}\n\nnext`, `${'x'.repeat(81)}\n\nnext\n`],
    ['only the first paragraph can become a heading', 'Intro\n\nSecond title', '# Intro\n\nSecond title\n'],
    ['frontmatter is kept', '---\ntitle: Trip\n---\nPacking\n\nsocks\nboots', '---\ntitle: Trip\n---\n\n# Packing\n\n- socks\n- boots\n'],
    ['an empty body is left alone', '---\ntitle: Trip\n---\n  \n', '---\ntitle: Trip\n---\n  \n'],
  ])('%s', (_name, text, expected) => {
    expect(formatPlainTextAsMarkdown(text)).toBe(expected);
  });
});

describe('paste prompt', () => {
  it('asks only for non-empty plain text while not suppressed', () => {
    expect(shouldAskOnPaste(line(45), false)).toBe(true);
    expect(shouldAskOnPaste(line(45), true)).toBe(false);
    expect(shouldAskOnPaste(line(39), false)).toBe(false);
    expect(shouldAskOnPaste(`- ${line(50)}\n- ${line(50)}`, false)).toBe(false);
    expect(shouldAskOnPaste('', false)).toBe(false);
  });

  it('inserts the formatted text without trailing white space on OK, the text as it was on Cancel', () => {
    const text = 'Shopping list for Saturday\n\nmilk\neggs\nbread\n';
    expect(pastedText(text, true)).toBe('# Shopping list for Saturday\n\n- milk\n- eggs\n- bread');
    expect(pastedText(text, false)).toBe(text);
  });

  it('asks in the exact words', () => {
    expect(PASTE_PROMPT_TEXT).toBe('Pasted text looks unformatted. Format it as Markdown?\n\nOK = format · Cancel = paste as-is');
  });
});
