// A seeded source repository of a chosen number of files, written to disk so that both the
// function stage and ctags read the same tree: TypeScript and React, JavaScript, Python, Rust,
// C and C++ sources with local and package imports, Markdown documents and package manifests.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { seededRandom } from '../graph/fixtures.mjs';

const SYLLABLES = ['ka', 'lo', 'ren', 'vi', 'sta', 'mor', 'el', 'dan', 'ti', 'qua', 'bri', 'on', 'sel', 'ru', 'nex', 'pa'];
const PACKAGES = ['react', 'react-dom', 'lodash', '@scope/ui', '@scope/data/client', 'zod', 'express', 'd3-force', 'three'];
const PY_MODULES = ['os', 'sys', 'json', 'typing', 'dataclasses', 'pathlib', 'collections'];
const C_HEADERS = ['stdio.h', 'stdlib.h', 'string.h', 'vector', 'map', 'memory', 'algorithm'];

/** Share of each kind of file, in order. */
const MIX = [
  ['ts', 0.3],
  ['tsx', 0.15],
  ['js', 0.12],
  ['py', 0.13],
  ['rs', 0.07],
  ['c', 0.05],
  ['h', 0.05],
  ['cpp', 0.05],
  ['md', 0.075],
  ['json', 0.005],
];

/**
 * Writes `count` files below `root` and returns their relative paths. Files average a few
 * kilobytes, in folders three to four deep.
 */
export function writeCorpus(root, count, seed = 11) {
  const random = seededRandom(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const word = () => pick(SYLLABLES) + pick(SYLLABLES) + (random() < 0.5 ? pick(SYLLABLES) : '');
  const capital = (text) => text[0].toUpperCase() + text.slice(1);
  const folders = Array.from({ length: Math.max(8, Math.floor(count / 40)) }, () =>
    Array.from({ length: 1 + Math.floor(random() * 3) }, word).join('/'),
  );
  const paths = [];
  const used = new Set();
  for (let index = 0; index < count; index += 1) {
    const kind = chooseKind(random());
    const folder = `src/${pick(folders)}`;
    let path = kind === 'json' ? `${folder}/package.json` : `${folder}/${word()}${index}.${kind}`;
    if (used.has(path)) path = `${folder}/${word()}${index}/package.json`;
    used.add(path);
    paths.push(path);
  }
  const writers = { ts: script, tsx: script, js: script, py: python, rs: rust, c: cSource, h: cSource, cpp: cSource, md: markdown, json: manifest };
  paths.forEach((path, index) => {
    const extension = path.slice(path.lastIndexOf('.') + 1);
    const text = writers[extension](path, index);
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
  });
  return paths;

  function chooseKind(roll) {
    for (const [kind, share] of MIX) {
      if (roll < share) return kind;
      roll -= share;
    }
    return 'ts';
  }

  /** A neighbour's path relative to `path`, without its extension. */
  function relativeTo(path, index) {
    const other = paths[Math.max(0, Math.min(paths.length - 1, index + Math.floor((random() - 0.5) * 60)))];
    const from = path.split('/').slice(0, -1);
    const to = other.replace(/\.[^./]+$/, '').split('/');
    let shared = 0;
    while (shared < from.length && shared < to.length - 1 && from[shared] === to[shared]) shared += 1;
    const up = from.length - shared;
    return (up === 0 ? './' : '../'.repeat(up)) + to.slice(shared).join('/');
  }

  function body(names, indent) {
    const lines = [];
    const statements = 3 + Math.floor(random() * 12);
    for (let i = 0; i < statements; i += 1) {
      const roll = random();
      if (roll < 0.3) lines.push(`${indent}const ${word()} = ${pick(names)}(${word()}, ${Math.floor(random() * 100)});`);
      else if (roll < 0.45) lines.push(`${indent}if (${word()} > ${Math.floor(random() * 10)}) {\n${indent}  this.${pick(names)}(${word()});\n${indent}}`);
      else if (roll < 0.6) lines.push(`${indent}// ${word()} ${word()} ${word()} ${word()} ${word()}`);
      else if (roll < 0.75) lines.push(`${indent}for (const ${word()} of ${word()}s) total += ${word()}.length;`);
      else lines.push(`${indent}${word()}.${word()} = "${word()} ${word()}";`);
    }
    return lines.join('\n');
  }

  function script(path, index) {
    const names = Array.from({ length: 6 + Math.floor(random() * 16) }, word);
    const parts = [`// ${path}: ${word()} ${word()} module`];
    const imports = 2 + Math.floor(random() * 6);
    for (let i = 0; i < imports; i += 1) {
      const local = random() < 0.6;
      const specifier = local ? relativeTo(path, index) : pick(PACKAGES);
      const roll = random();
      if (roll < 0.5) parts.push(`import { ${capital(pick(names))}, ${pick(names)} as ${word()} } from '${specifier}';`);
      else if (roll < 0.75) parts.push(`import ${capital(word())} from "${specifier}";`);
      else if (roll < 0.9) parts.push(`import type { ${capital(word())} } from '${specifier}';`);
      else parts.push(`const ${word()} = require('${specifier}');`);
    }
    parts.push('');
    for (const name of names) {
      const roll = random();
      if (roll < 0.35) parts.push(`export function ${name}(${word()}, ${word()}) {\n  let total = 0;\n${body(names, '  ')}\n  return total;\n}\n`);
      else if (roll < 0.55) parts.push(`export const ${name} = (${word()}) => {\n${body(names, '  ')}\n};\n`);
      else if (roll < 0.7 && path.endsWith('x')) parts.push(`export const ${capital(name)} = memo(function ${capital(name)}Inner(props) {\n  return <${capital(pick(names))} value={props.${word()}} />;\n});\n`);
      else if (roll < 0.85) {
        parts.push(`export class ${capital(name)} {\n  private ${word()} = 0;\n  constructor(${word()}) {\n${body(names, '    ')}\n  }\n  async ${word()}(${word()}) {\n${body(names, '    ')}\n  }\n  ${word()}() {\n${body(names, '    ')}\n  }\n}\n`);
      } else parts.push(`export interface ${capital(name)} {\n  ${word()}: string;\n  ${word()}?: number;\n}\n`);
    }
    return parts.join('\n');
  }

  function python(path, index) {
    const names = Array.from({ length: 5 + Math.floor(random() * 12) }, word);
    const parts = [`"""${word()} ${word()} for ${path}."""`];
    for (let i = 0; i < 4; i += 1) {
      if (random() < 0.5) parts.push(`import ${pick(PY_MODULES)}`);
      else parts.push(`from ${relativeTo(path, index).replace(/^(\.\.?\/)+/, '').replace(/\//g, '.')} import ${pick(names)}, ${word()} as ${word()}`);
    }
    parts.push('');
    for (const name of names) {
      if (random() < 0.3) {
        parts.push(`class ${capital(name)}:\n    def __init__(self, ${word()}):\n        self.${word()} = ${pick(names)}(${word()})\n\n    def ${word()}(self):\n        return self.${pick(names)}()\n`);
      } else {
        parts.push(`def ${name}(${word()}, ${word()}=None):\n    ${word()} = ${pick(names)}(${word()})\n    # ${word()} ${word()} ${word()}\n    return ${word()}\n\n`);
      }
    }
    return parts.join('\n');
  }

  function rust(path) {
    const names = Array.from({ length: 5 + Math.floor(random() * 12) }, word);
    const parts = [`//! ${word()} ${word()} (${path})`, 'use std::collections::HashMap;', `use crate::${word()}::${capital(word())};`, ''];
    for (const name of names) {
      if (random() < 0.3) parts.push(`pub struct ${capital(name)} {\n    ${word()}: u32,\n}\n\nimpl ${capital(name)} {\n    pub fn ${word()}(&self) -> u32 {\n        ${pick(names)}(self.${word()})\n    }\n}\n`);
      else parts.push(`pub fn ${name}(${word()}: u32) -> u32 {\n    let ${word()} = ${pick(names)}(${word()});\n    // ${word()} ${word()}\n    ${word()} + 1\n}\n`);
    }
    return parts.join('\n');
  }

  function cSource(path, index) {
    const names = Array.from({ length: 5 + Math.floor(random() * 12) }, word);
    const parts = [`/* ${word()} ${word()}: ${path} */`];
    parts.push(`#include <${pick(C_HEADERS)}>`, `#include "${relativeTo(path, index).split('/').pop()}.h"`, '');
    const cpp = path.endsWith('.cpp');
    for (const name of names) {
      if (path.endsWith('.h')) parts.push(`int ${name}(int ${word()}, const char *${word()});`);
      else if (cpp && random() < 0.4) parts.push(`void ${capital(name)}::${word()}(int ${word()}) {\n    ${pick(names)}(${word()});\n    std::move(${word()});\n}\n`);
      else parts.push(`static int ${name}(int ${word()}, const char *${word()}) {\n    int ${word()} = ${pick(names)}(${word()}, "${word()}");\n    /* ${word()} ${word()} */\n    return ${word()};\n}\n`);
    }
    if (path.endsWith('.h')) parts.push(`struct ${word()} {\n    int ${word()};\n};`);
    return parts.join('\n');
  }

  function markdown(path, index) {
    const parts = [`# ${capital(word())} ${word()}`, ''];
    const sections = 2 + Math.floor(random() * 6);
    for (let i = 0; i < sections; i += 1) {
      parts.push(`## ${capital(word())} ${word()}`, '');
      parts.push(`${capital(word())} ${word()} ${word()} [${word()}](${relativeTo(path, index)}.md#${word()}) ${word()} [[${capital(word())}]] ${word()}.`, '');
      parts.push('```ts', `${word()}(${word()});`, '```', '');
    }
    return parts.join('\n');
  }

  function manifest(path) {
    const dependencies = Object.fromEntries(Array.from({ length: 3 }, () => [pick(PACKAGES), `^${Math.floor(random() * 9)}.0.0`]));
    const devDependencies = { vitest: '^3.0.0', typescript: '^5.0.0' };
    return JSON.stringify({ name: `@corpus/${word()}`, version: '1.0.0', dependencies, devDependencies }, null, 2);
  }
}
