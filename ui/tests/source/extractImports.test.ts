import { describe, expect, it } from 'vitest';
import { extractImports, type ImportRecord } from '../../src/graph';
import { lines } from './fixtures';

/** Compact import: "specifier local? line [names]". */
const imp = (specifier: string, local: boolean, line: number, ...names: string[]): ImportRecord => ({
  specifier,
  local,
  line,
  names,
});

describe('extractImports, script family', () => {
  it.each<[string, string, ImportRecord[]]>([
    [
      'default and named with an alias, plus the per-line pass on the same line',
      "import React, { useState as useS } from 'react'",
      [imp('react', false, 1, 'React', 'useS'), imp('React', true, 1, 'React')],
    ],
    [
      'type-only clause with an inner type modifier',
      "import type { A, type B as C } from './t'",
      [imp('./t', true, 1, 'A', 'C'), imp('type', true, 1, 'type')],
    ],
    ['namespace import', "import * as path from 'node:path'", [imp('node:path', false, 1, 'path')]],
    ['default and namespace', 'import D, * as ns from "./d"', [imp('./d', true, 1, 'ns', 'D'), imp('D', true, 1, 'D')]],
    ['side-effect import', "import './styles.css'", [imp('./styles.css', true, 1)]],
    ['mixed quote characters still delimit', 'import x from "./q\'', [imp('./q', true, 1, 'x'), imp('x from', true, 1, 'x from')]],
    ['export of everything', "export * from './all'", [imp('./all', true, 1)]],
    ['export with an alias', "export { x as y } from './m'", [imp('./m', true, 1, 'y')]],
    ['type-only export', "export type { T, U as V } from '../types'", [imp('../types', true, 1, 'T', 'V')]],
    ['require', "const fs = require( 'fs' )", [imp('fs', false, 1)]],
    ['dynamic import', "const m = await import('./lazy')", [imp('./lazy', true, 1)]],
    ['absolute path is local', "const x = require('/abs/x')", [imp('/abs/x', true, 1)]],
    ['a bare header name is not local outside C code', "require('util.h')", [imp('util.h', false, 1)]],
  ])('%s', (_case, content, expected) => {
    expect(extractImports(content, 'tsx')).toEqual(expected);
  });

  it('numbers an import by the line of its first non-white character and finds each form in its pass', () => {
    const content = lines(
      '// header',
      '',
      '   import { a,',
      '     b } from "./ab"',
      "export * from './re'",
      "const c = require('./c')",
      "const d = import('./d')",
    );
    expect(extractImports(content, 'ts')).toEqual([
      imp('./ab', true, 3, 'a', 'b'),
      imp('./re', true, 5),
      imp('./c', true, 6),
      imp('./d', true, 7),
    ]);
  });

  it('counts CR LF line ends as one break', () => {
    expect(extractImports("// a\r\n// b\r\nimport x from './x'", 'js').map((entry) => entry.line)).toEqual([3, 3]);
  });

  it('drops an import found twice on the same line with the same names', () => {
    expect(extractImports("require('./a'); require('./a')\nrequire('./a')", 'cjs')).toEqual([
      imp('./a', true, 1),
      imp('./a', true, 2),
    ]);
  });
});

describe('extractImports, per-line pass', () => {
  it.each<[string, string, string, ImportRecord[]]>([
    ['from-import with alias and star', 'py', 'from pkg.sub import a, b as c, *', [imp('pkg/sub', true, 1, 'a', 'b')]],
    ['parenthesised names are left out', 'py', 'from m import (x, y)', [imp('m', true, 1, 'y)')]],
    ['plain import with an alias', 'py', 'import os.path as p', [imp('os/path', true, 1, 'path')]],
    ['plain import of several modules', 'py', 'import a.b, c AS d', [imp('a/b', true, 1, 'b'), imp('c', true, 1, 'c')]],
    ['system include', 'cpp', '#include <vector>', [imp('vector', false, 1)]],
    ['quoted include', 'c', '  #  include "util.h"', [imp('util.h', true, 1)]],
    ['quoted include with a folder', 'h', '#include "sub/util.h"', [imp('sub/util.h', true, 1)]],
    ['an include line is not read as an import', 'ino', '#include <import.h>', [imp('import.h', false, 1)]],
    ['Rust files get the per-line pass too', 'rs', 'import x', [imp('x', true, 1, 'x')]],
  ])('%s', (_case, extension, content, expected) => {
    expect(extractImports(content, extension)).toEqual(expected);
  });

  it('numbers per-line imports by their own line, CR LF included', () => {
    const content = 'x = 1\r\n\r\nfrom a import b\r\nimport c\n';
    expect(extractImports(content, 'py')).toEqual([imp('a', true, 3, 'b'), imp('c', true, 4, 'c')]);
  });

  it.each([
    ['an unhandled extension', 'import x from "y"', 'rb'],
    ['an empty content', '', 'ts'],
  ])('finds nothing in %s', (_case, content, extension) => {
    expect(extractImports(content, extension)).toEqual([]);
  });
});
