import { describe, expect, it } from 'vitest';
import { formatPropertyValue, noteNodeType, parseFrontmatter, readGraphProperties } from '../../src/graph';

const entries = (text: string) => [...parseFrontmatter(text).data.entries()];

describe('parseFrontmatter', () => {
  it.each([
    ['LF block', '---\ntitle: A\n---\nbody', 'title: A', 'body'],
    ['CR LF block', '---\r\ntitle: A\r\n---\r\nbody\r\nmore', 'title: A', 'body\nmore'],
    ['byte-order mark before the block', '\uFEFF---\ntitle: A\n---\nbody', 'title: A', 'body'],
    ['one blank line after the block is dropped', '---\na: 1\n---\n\n\nbody', 'a: 1', '\nbody'],
    ['empty block', '---\n\n---\nbody', '', 'body'],
    ['"---" LF "---" with a later closing line', '---\n---\nx: 1\n---\ntext', '---\nx: 1', 'text'],
  ])('finds the block: %s', (_name, text, raw, body) => {
    const result = parseFrontmatter(text);
    expect(result).toMatchObject({ raw, body, hasFrontmatter: true });
  });

  it.each([
    ['no opening line', 'title: A\n---\n'],
    ['"---" LF "---" LF text', '---\n---\ntext'],
    ['closing line without a final LF', '---\na: 1\n---'],
    ['opening dashes followed by text', '--- x\na: 1\n---\n'],
    ['empty text', ''],
  ])('finds no block: %s, and keeps the text as passed', (_name, text) => {
    expect(parseFrontmatter(text)).toEqual({ raw: null, data: new Map(), body: text, hasFrontmatter: false });
  });

  it('keeps the body untouched, CR LF and mark included, when there is no block', () => {
    const text = '\uFEFFplain\r\ntext';
    expect(parseFrontmatter(text).body).toBe(text);
  });

  it('reads an absent text as empty', () => {
    expect(parseFrontmatter(undefined)).toMatchObject({ body: '', hasFrontmatter: false });
    expect(parseFrontmatter(null).raw).toBeNull();
  });

  it.each([
    ['quoted true is a boolean', 'done: "true"', ['done', true]],
    ['false', 'done: false', ['done', false]],
    ['1.50 is the number 1.5', 'n: 1.50', ['n', 1.5]],
    ['007 is 7', 'id: 007', ['id', 7]],
    ['negative numbers', 'n: -3', ['n', -3]],
    ['single-quoted number converts', "n: '12'", ['n', 12]],
    ['"1." stays text', 'n: 1.', ['n', '1.']],
    ['"+1" stays text', 'n: +1', ['n', '+1']],
    ['trimmed text', 'title:   Hello world  ', ['title', 'Hello world']],
    ['mismatched quotes stay', `title: "a'`, ['title', `"a'`]],
    ['value with a colon', 'url: http://x', ['url', 'http://x']],
  ])('converts values: %s', (_name, line, entry) => {
    expect(entries(`---\n${line}\n---\n`)).toEqual([entry]);
  });

  it.each([
    ['indented items, unquoted', 'tags:\n  - a\n  - \'b\'\n  - "2024"', [['tags', ['a', 'b', '2024']]]],
    ['unindented item is ignored', 'tags:\n- a', [['tags', []]]],
    ['list key as the last line', 'a: 1\ntags:', [['a', 1], ['tags', []]]],
    ['list ends at the next key', 'tags:\n  - a\nb: x', [['tags', ['a']], ['b', 'x']]],
    ['item without a pending key', 'a: 1\n  - x', [['a', 1]]],
    ['comments and blank lines inside a list', 'tags:\n  # c\n\n  - a', [['tags', ['a']]]],
  ])('reads lists: %s', (_name, raw, expected) => {
    expect(entries(`---\n${raw}\n---\n`)).toEqual(expected);
  });

  it('keeps a repeated key at its first position with the later value', () => {
    expect(entries('---\na: 1\nb: 2\na: 3\nnested:\n  child: x\n---\n')).toEqual([
      ['a', 3],
      ['b', 2],
      ['nested', []],
    ]);
  });

  it('keeps numeric keys in the order they appear', () => {
    expect(entries('---\nb: 1\n2024: x\n---\n').map(([key]) => key)).toEqual(['b', '2024']);
  });
});

describe('formatPropertyValue', () => {
  it.each([
    [['a', 'b'], 'a, b'],
    [true, 'true'],
    [false, 'false'],
    [1.5, '1.5'],
    [7, '7'],
    ['text', 'text'],
    [[], ''],
  ])('shows %j as %j', (value, shown) => {
    expect(formatPropertyValue(value)).toBe(shown);
  });

  it('shows parsed numbers in their shortest form', () => {
    const { data } = parseFrontmatter('---\nn: 1.50\nid: 007\n---\n');
    expect([...data.values()].map(formatPropertyValue)).toEqual(['1.5', '7']);
  });
});

describe('readGraphProperties and noteNodeType', () => {
  it.each([
    ['plain block', '---\ntype: Decision\nowner: "me"\n---\nbody', [['type', 'Decision'], ['owner', 'me']]],
    ['CR LF lines give nothing', '---\r\ntype: decision\r\n---\r\n', []],
    ['byte-order mark: no block', '\uFEFF---\ntype: decision\n---\n', []],
    ['"---" LF "---": empty', '---\n---\ntype: decision\n---\n', []],
    ['closing line without final LF', '---\ntype: feature\n---', [['type', 'feature']]],
    ['four dashes close', '---\ntype: feature\n----\n', [['type', 'feature']]],
    ['text after the opening dashes', '--- yaml\ntype: feature\n---\n', [['type', 'feature']]],
    ['no closing line', '---\ntype: feature\n', []],
    ['quotes stripped independently', `---\na: "x\nb: y'\nc: ""z""\n---\n`, [['a', 'x'], ['b', 'y'], ['c', '"z"']]],
    ['later key wins', '---\ntype: a\ntype: b\n---\n', [['type', 'b']]],
    ['empty value after spaces', '---\ntype:   \n---\n', [['type', '']]],
  ])('%s', (_name, content, expected) => {
    expect([...readGraphProperties(content).entries()]).toEqual(expected);
  });

  it.each([
    ['decision', 'decision'],
    ['Architecture', 'component'],
    ['FEATURE', 'feature'],
    ['artifact', 'artifact'],
    ['meeting', 'note'],
    [undefined, 'note'],
  ])('type %s gives the node type %s', (type, expected) => {
    const properties = new Map(type === undefined ? [] : [['type', type]]);
    expect(noteNodeType(properties)).toBe(expected);
  });
});
