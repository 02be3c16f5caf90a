import { describe, expect, it } from 'vitest';
import { createPreviewHeadingIds, extractOutline, extractTags, headingSlug } from '../../src/graph';

describe('extractTags', () => {
  it.each([
    ['#todo at the start', '#todo', ['todo']],
    ['after a space', 'do it #todo', ['todo']],
    ['after a line break', 'x\n#todo', ['todo']],
    ['inside a word', 'a#todo', []],
    ['starting with a digit', '#1st', []],
    ['a Markdown heading', '# Heading', []],
    ['a heading without space', '#Heading', ['Heading']],
    ['nested path', '#a/b-c_d', ['a/b-c_d']],
    ['stops at other characters', '#tag, #x.y', ['tag', 'x']],
    ['distinct, case-sensitive, first appearance', '#b #a #b #B', ['b', 'a', 'B']],
    ['adjacent tags share no white space', '#a #b #c', ['a', 'b', 'c']],
    ['"C#" is no tag', '# C#', []],
    ['frontmatter and code blocks count', '---\ntags: #x\n---\n```\n #y\n```', ['x', 'y']],
    ['non-ASCII letters end a tag', '#café', ['caf']],
  ])('%s', (_name, content, tags) => {
    expect(extractTags(content)).toEqual(tags);
  });
});

describe('headingSlug', () => {
  it.each([
    ['  Hello World  ', 'hello-world'],
    ['C++ & Rust!', 'c-rust'],
    ['!!!', ''],
    ['Größe', 'gr-e'],
    ['Version 2.0', 'version-2-0'],
    ['--a--', 'a'],
  ])('%j → %j', (text, slug) => {
    expect(headingSlug(text)).toBe(slug);
  });
});

describe('extractOutline', () => {
  const outline = (content: string) => extractOutline(content).map(({ depth, label, slug, line }) => [depth, label, slug, line]);

  it('numbers repeated slugs and lines from 1', () => {
    expect(outline('## Intro\ntext\n## Intro\n# Intro')).toEqual([
      [2, 'Intro', 'intro', 1],
      [2, 'Intro', 'intro-1', 3],
      [1, 'Intro', 'intro-2', 4],
    ]);
  });

  it.each([
    ['# !!!', [[1, '!!!', 'section', 1]]],
    ['# C#', [[1, 'C', 'c', 1]]],
    ['## Title ##', [[2, 'Title', 'title', 1]]],
    ['### A # b #', [[3, 'A # b', 'a-b', 1]]],
    ['#Heading', []],
    [' # Indented', []],
    ['####### seven', []],
    ['# ###', [[1, '#', 'section', 1]]],
    ['###### six', [[6, 'six', 'six', 1]]],
    ['a\r\n# CR LF\r\nb', [[1, 'CR LF', 'cr-lf', 2]]],
  ])('%j', (content, expected) => {
    expect(outline(content)).toEqual(expected);
  });

  it.each([
    ['a fenced heading is skipped', '```\n# Not\n```\n# Yes'],
    ['"~~~" closes a backtick fence', '```js\n# Not\n~~~\n# Yes'],
    ['an indented fence line counts', '  ~~~~\n# Not\n  ```\n# Yes'],
  ])('%s', (_name, content) => {
    expect(outline(content).map(([, label]) => label)).toEqual(['Yes']);
  });

  it('leaves an unclosed fence open to the end', () => {
    expect(outline('# A\n```\n# B')).toEqual([[1, 'A', 'a', 1]]);
  });
});

describe('preview heading ids', () => {
  it('match the outline slugs for the same headings', () => {
    const ids = createPreviewHeadingIds();
    const labels = ['Intro', 'Intro', '!!!', 'Setup <code>npm</code>'];
    expect(labels.map(ids)).toEqual(['intro', 'intro-1', 'section', 'setup-npm']);
    expect(extractOutline(labels.map((label) => `# ${label}`).join('\n')).map((e) => e.slug).slice(0, 3)).toEqual([
      'intro',
      'intro-1',
      'section',
    ]);
  });

  it('start counting afresh for each rendering', () => {
    expect(createPreviewHeadingIds()('Intro')).toBe('intro');
    expect(createPreviewHeadingIds()('Intro')).toBe('intro');
  });

  it('treat a heading made only of markup as "section"', () => {
    expect(createPreviewHeadingIds()('<img src="x">')).toBe('section');
  });
});
