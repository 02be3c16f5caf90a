import { describe, expect, it } from 'vitest';
import { detectCalls, extractSource, extractSymbols } from '../../src/graph';
import { isSpace } from '../../src/graph/sourceLanguage';
import { file, lines } from './fixtures';

/** "name kind line" of every symbol, in order. */
const brief = (content: string, extension: string) =>
  extractSymbols(content, extension).map((symbol) => `${symbol.name} ${symbol.kind} ${symbol.line}`);

describe('extractSymbols', () => {
  it.each<[string, string, string, string[]]>([
    ['exported default async function with a capital', 'tsx', 'export default async function Widget() {}', ['Widget component 1']],
    ['plain function', 'ts', 'function render(x) {}', ['render function 1']],
    ['memo component', 'tsx', 'const Panel = memo(() => null)', ['Panel component 1']],
    ['forwardRef component through React', 'tsx', 'export const Field = React.forwardRef((p, r) => null)', ['Field component 1']],
    ['arrow function', 'ts', 'const add = (a, b) => a + b', ['add function 1']],
    ['async arrow with one parameter', 'js', 'export const Load = async x => x', ['Load component 1']],
    ['class, type, interface and enum', 'ts', lines('class A {}', 'type B = 1', 'interface C {}', 'enum D {}'), ['A class 1', 'B type 2', 'C type 3', 'D type 4']],
    ['modified methods, but never a modified constructor', 'ts', lines('class A {', '  public constructor() {}', '  private save() {}', '  static get(x) {}', '}'), ['A class 1', 'save method 3', 'get method 4']],
    ['a constructor without modifier reads as a plain method', 'ts', lines('class A {', '  constructor(a) {}', '}'), ['A class 1', 'constructor method 2']],
    ['a method needs two characters of indent', 'ts', lines('class A {', '  render() {', ' paint() {', 'draw() {', '}'), ['A class 1', 'render method 2']],
    ['control statements are never methods', 'ts', lines('function f() {', '  if (x) {', '  } while (y) {', '  switch (z) {', '}'), ['f function 1']],
    ['Rust functions and types', 'rs', lines('pub async fn run<T>(', 'fn main() {', 'pub struct S;', 'impl S {', 'trait T {}'), ['run function 1', 'main function 2', 'S type 3', 'S type 4', 'T type 5']],
    ['Python defs and classes after blank lines', 'py', lines('import os', '', '', 'async def f(x):', '  pass', '', 'class K:', '    def m(self):'), ['f function 4', 'K class 7', 'm function 8']],
    ['C++ qualified names give the method and its type', 'cpp', '  x = Widget::draw(a);', ['draw method 1', 'Widget type 1']],
    ['std::move is read the same way', 'cpp', 'auto y = std::move(x);', ['move method 1', 'std type 1']],
    ['C functions, const members and structs', 'c', lines('static int add(int a, int b) {', 'struct point { int x; };', 'int Point::len() const {'), ['add function 1', 'point type 2', 'len method 3', 'Point type 3']],
    ['reserved words are never symbols', 'ts', lines('function delete() {}', 'const this = () => 1'), []],
  ])('%s', (_case, extension, content, expected) => {
    expect(brief(content, extension)).toEqual(expected);
  });

  it('orders by offset; a match that starts at a line break has the offset of that break', () => {
    const content = lines('class A {', '  run() {', '  }', '}', 'function top() {}');
    expect(extractSymbols(content, 'ts')).toEqual([
      { name: 'A', kind: 'class', line: 1, offset: 0 },
      { name: 'run', kind: 'method', line: 2, offset: 9 },
      { name: 'top', kind: 'function', line: 5, offset: 26 },
    ]);
  });

  it('records a name once per offset: a C++ constructor is its method, not also its type', () => {
    expect(brief('Widget::Widget(int w) : w(w) {}', 'cpp')).toEqual(['Widget method 1']);
  });
});

describe('extractSource', () => {
  it('cuts each body from its symbol to the next one, the last to the end', () => {
    const content = lines('function a() {', '  b()', '}', 'function b() {}', '');
    const { symbols } = extractSource(file('src/x.ts', content));
    expect(symbols.map((symbol) => symbol.body)).toEqual(['function a() {\n  b()\n}\n', 'function b() {}\n']);
  });

  it('gives the first of two symbols at one offset an empty body', () => {
    const { symbols } = extractSource(file('w.cpp', 'Widget::draw() {}'));
    expect(symbols.map((symbol) => [symbol.name, symbol.body])).toEqual([
      ['draw', ''],
      ['Widget', 'Widget::draw() {}'],
    ]);
  });

  it('takes the extension from the path when the record has none', () => {
    const record = { path: 'lib/tool.py', extension: null, content: 'def run():\n  pass' };
    expect(extractSource(record).symbols.map((symbol) => symbol.name)).toEqual(['run']);
  });

  it.each([
    ['a Ruby file', file('a.rb', 'def x\nend')],
    ['a file without content', file('a.ts', null)],
    ['an empty file', file('a.ts', '')],
    ['a name without a dot', { path: 'Makefile', extension: null, content: 'function x() {}' }],
  ])('yields nothing for %s', (_case, record) => {
    expect(extractSource(record)).toEqual({ imports: [], symbols: [] });
  });
});

describe('detectCalls', () => {
  const candidates = new Set(['helper', 'save', 'Button', 'render', 'if', 'Card', '$emit']);

  it('finds plain calls, member calls and markup elements, each once, never the own name', () => {
    const body = 'function render() { helper(); this.save (); helper(); render(); return <Button><Card/></Button>; }';
    expect(detectCalls(body, candidates, 'render')).toEqual(['helper', 'save', 'Button', 'Card']);
  });

  it.each([
    ['names that are not candidates', 'other(); x.more(); <Other/>', []],
    ['reserved words even when they are candidates', 'if (x) {}', []],
    ['a lower-case element', '<helper />', []],
    ['a plain call seen inside a member call, in text order', 'a.save(); helper()', ['save', 'helper']],
    ['a member name that only the member pass reads', 'helper(); vm.$emit("x")', ['helper', '$emit']],
  ])('handles %s', (_case, body, expected) => {
    expect(detectCalls(body, candidates, 'main')).toEqual(expected);
  });
});

describe('detectCalls against the three patterns as written', () => {
  const RESERVED = new Set(['if', 'for', 'while', 'return', 'new', 'this', 'super', 'typeof']);
  const written = (body: string, candidates: Set<string>, ownName: string) => {
    const found = new Set<string>();
    const call = (name: string) => name !== ownName && candidates.has(name) && !RESERVED.has(name);
    for (const match of body.matchAll(/\b([A-Za-z_$][\w$]*)\s*\(/g)) if (call(match[1])) found.add(match[1]);
    for (const match of body.matchAll(/\.([A-Za-z_$][\w$]*)\s*\(/g)) if (call(match[1])) found.add(match[1]);
    for (const match of body.matchAll(/<([A-Z][A-Za-z0-9_]*)\b/g)) if (match[1] !== ownName && candidates.has(match[1])) found.add(match[1]);
    return [...found];
  };
  const PIECES = ['a', 'b', 'ab', 'A', 'Ab', '$', '$a', 'a$b', 'b$', '_', '9', '(', ')', '.', '<', ' ', '\n', '\u00a0', '\u2028', 'if', 'this'];
  const candidates = new Set(['a', 'b', 'ab', 'A', 'Ab', '$a', 'a$b', 'b$', '_', 'if', 'this']);

  it('finds the same names in the same order in seeded random bodies', () => {
    let seed = 42;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    for (let round = 0; round < 3000; round += 1) {
      const body = Array.from({ length: 1 + Math.floor(random() * 24) }, () => PIECES[Math.floor(random() * PIECES.length)]).join('');
      expect(detectCalls(body, candidates, 'b'), JSON.stringify(body)).toEqual(written(body, candidates, 'b'));
    }
  });
});

describe('white space', () => {
  it('is what \\s matches, for every UTF-16 code unit', () => {
    const differing: number[] = [];
    for (let code = 0; code <= 0xffff; code += 1) if (isSpace(code) !== /\s/.test(String.fromCharCode(code))) differing.push(code);
    expect(differing).toEqual([]);
  });
});
