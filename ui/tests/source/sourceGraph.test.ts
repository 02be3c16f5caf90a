import { describe, expect, it } from 'vitest';
import { buildSourceGraph, type GraphEdge, type KnowledgeGraph } from '../../src/graph';
import { file, lines, note } from './fixtures';

const ROOT = '/work/repo';

const nodeIds = (graph: KnowledgeGraph, type?: string) =>
  graph.nodes.filter((node) => type === undefined || node.type === type).map((node) => node.id);
const edgeIds = (graph: KnowledgeGraph, type: string) => graph.edges.filter((edge) => edge.type === type).map((edge) => edge.id);
const nodeById = (graph: KnowledgeGraph, id: string) => graph.nodes.find((node) => node.id === id);
const edgeById = (graph: KnowledgeGraph, id: string) => graph.edges.find((edge) => edge.id === id);
/** "source -> target @ confidence" of the edges of one type. */
const arrows = (graph: KnowledgeGraph, type: string) =>
  graph.edges.filter((edge) => edge.type === type).map((edge: GraphEdge) => `${edge.source} -> ${edge.target} @ ${edge.confidence}`);

describe('buildSourceGraph: folders and files', () => {
  const graph = buildSourceGraph([file('src/app/main.ts'), file('src/util.ts'), file('Makefile')], 'C:\\work\\repo\\', []);

  it('adds the root, each folder once and each file, with their contains edges in record order', () => {
    expect(nodeIds(graph)).toEqual(['folder:', 'folder:src', 'folder:src/app', 'file:src/app/main.ts', 'file:src/util.ts', 'file:Makefile']);
    expect(edgeIds(graph, 'contains')).toEqual([
      'edge:folder::contains:folder:src',
      'edge:folder:src:contains:folder:src/app',
      'edge:folder:src/app:contains:file:src/app/main.ts',
      'edge:folder:src:contains:file:src/util.ts',
      'edge:folder::contains:file:Makefile',
    ]);
    expect(graph.edges.every((edge) => edge.sourcePath === 'C:/work/repo' && edge.confidence === 1)).toBe(true);
  });

  it('labels and places the root, folders and files', () => {
    expect(nodeById(graph, 'folder:')).toEqual({
      id: 'folder:',
      type: 'folder',
      label: 'repo',
      path: 'C:/work/repo',
      sourcePath: 'C:/work/repo',
      community: 8,
      communityName: 'Repository',
      meta: { origin: 'repo', root: 'C:/work/repo' },
    });
    expect(nodeById(graph, 'folder:src/app')).toMatchObject({
      label: 'app',
      path: 'C:/work/repo/src/app',
      community: [...'src/app'].reduce((sum, c) => sum + c.charCodeAt(0), 0) % 8,
      communityName: 'Repository Folders',
    });
    expect(nodeById(graph, 'file:src/util.ts')).toEqual({
      id: 'file:src/util.ts',
      type: 'file',
      label: 'util.ts',
      path: 'C:/work/repo/src/util.ts',
      sourcePath: 'C:/work/repo/src/util.ts',
      community: ('t'.charCodeAt(0) + 's'.charCodeAt(0)) % 8,
      communityName: '.ts',
      meta: { origin: 'repo', extension: 'ts', sizeBytes: 0, modifiedMs: 1_700_000_000_000 },
    });
  });

  it('puts a file without an extension in community 9, "Files"', () => {
    expect(nodeById(graph, 'file:Makefile')).toMatchObject({ community: 9, communityName: 'Files', meta: { extension: '' } });
  });

  it('calls a root without a last segment "Repository"', () => {
    expect(nodeById(buildSourceGraph([], '/', []), 'folder:')).toMatchObject({ label: 'Repository', path: '' });
  });

  it('yields only the map when records carry no contents (function option off)', () => {
    const map = buildSourceGraph([file('a/README.md'), file('a/x.ts'), file('package.json')], ROOT, [note('README')]);
    expect(new Set(map.nodes.map((node) => node.type))).toEqual(new Set(['folder', 'file']));
    expect(new Set(map.edges.map((edge) => edge.type))).toEqual(new Set(['contains']));
  });
});

describe('buildSourceGraph: documents', () => {
  it('makes one node of two headings with the same slug; the edge keeps the first heading', () => {
    const doc = lines('# Setup', 'text', '```', '## setup', '```');
    const graph = buildSourceGraph([file('docs/guide.md', doc)], ROOT, []);
    expect(nodeIds(graph, 'artifact')).toEqual(['artifact:docs/guide.md#setup']);
    expect(nodeById(graph, 'artifact:docs/guide.md#setup')).toMatchObject({
      label: 'setup',
      path: 'docs/guide.md#setup',
      sourcePath: `${ROOT}/docs/guide.md`,
      sourceLine: '4',
      communityName: 'Repo Docs',
      meta: { origin: 'repo', headingDepth: 2 },
    });
    expect(edgeById(graph, 'edge:file:docs/guide.md:documents:artifact:docs/guide.md#setup')).toMatchObject({
      sourceLine: '1',
      heading: 'Setup',
      provenance: 'extracted',
    });
    expect(nodeById(graph, 'file:docs/guide.md')?.meta).toMatchObject({ extractKind: 'markdown', headings: 2 });
  });

  it('links headings, wikilinks and the document title to notes by title key', () => {
    const doc = lines('#   Release  Plan  ##', 'See [[ roadmap ]] and [[Roadmap#Q1|the plan]] and [[Missing]].');
    const graph = buildSourceGraph([file('PLAN.md', doc)], ROOT, [note('release plan'), note('Roadmap', 'notes/Roadmap.md')]);
    expect(arrows(graph, 'references')).toEqual([
      'artifact:PLAN.md#release-plan -> note:release plan.md @ 0.72',
      'file:PLAN.md -> note:notes/Roadmap.md @ 1',
    ]);
    expect(edgeIds(graph, 'references')[1]).toBe('edge:file:PLAN.md:references:note:notes/Roadmap.md:roadmap');
    expect(arrows(graph, 'documents')).toContain('file:PLAN.md -> note:release plan.md @ 0.68');
    expect(edgeById(graph, 'edge:file:PLAN.md:documents:note:release plan.md')?.provenance).toBe('inferred');
  });

  it('takes the title of a document without headings from its file name', () => {
    const graph = buildSourceGraph([file('docs/Onboarding.MD', 'no headings')], ROOT, [note('onboarding')]);
    expect(arrows(graph, 'documents')).toEqual(['file:docs/Onboarding.MD -> note:onboarding.md @ 0.68']);
  });

  it('reads AGENTS.md as a document whatever its extension says', () => {
    const record = { ...file('AGENTS.md', '# Rules'), extension: 'MD' };
    expect(nodeIds(buildSourceGraph([record], ROOT, []), 'artifact')).toEqual(['artifact:AGENTS.md#rules']);
  });

  describe('Markdown links', () => {
    const files = [
      file('docs/Guide.md'),
      file('src/Guide.md'),
      file('src/My Notes.md'),
      file('Guide.MD'),
    ];
    const linksFrom = (text: string) =>
      arrows(buildSourceGraph([file('src/README.md', text), ...files], ROOT, []), 'references').map((arrow) =>
        arrow.replace(/^file:src\/README\.md -> file:/, '').replace(/ @ 1$/, ''),
      );

    it.each<[string, string, string[]]>([
      ['query and fragment are cut and ".." is resolved', '[x](../docs/Guide.md?plain=1#top)', ['docs/Guide.md']],
      ['a leading "/" stays relative to the document', '[x](/Guide.md)', ['src/Guide.md']],
      ['the ".md" test is case-sensitive', '[x](../Guide.MD)', []],
      ['a percent escape is decoded', '[n](My%20Notes.md)', ['src/My Notes.md']],
      ['a backslash is a separator', '[x](..\\docs\\Guide.md)', ['docs/Guide.md']],
      ['a URL is skipped', '[x](https://example.org/Guide.md)', []],
      ['a link to a missing file adds nothing', '[x](Nope.md)', []],
      ['an empty target is skipped', '[x]( )', []],
      ['a malformed escape skips that link only', '[a](%E0%A4%A.md) [b](Guide.md) [c](bad%zz.md)', ['src/Guide.md']],
    ])('%s', (_case, text, expected) => {
      expect(linksFrom(text)).toEqual(expected);
    });

    it('gives a link edge the line of the link and the key slug of its target', () => {
      const graph = buildSourceGraph([file('src/README.md', lines('# Read', '', 'see [g](../docs/Guide.md#top)')), ...files], ROOT, []);
      expect(edgeById(graph, 'edge:file:src/README.md:references:file:docs/Guide.md:docs-guide-md')).toMatchObject({
        sourceLine: '3',
        sourcePath: `${ROOT}/src/README.md`,
      });
    });
  });
});

describe('buildSourceGraph: manifests', () => {
  const manifest = (dependencies: object) => JSON.stringify(dependencies);

  it('adds the package with its dependencies per section, named by section', () => {
    const content = manifest({
      name: ' app ',
      version: '1.2.0',
      dependencies: { react: '^18' },
      devDependencies: { vitest: '^3', react: '^18' },
    });
    const graph = buildSourceGraph([file('web/package.json', content)], ROOT, []);
    expect(nodeById(graph, 'package:app')).toEqual({
      id: 'package:app',
      type: 'package',
      label: 'app',
      path: 'web',
      sourcePath: `${ROOT}/web/package.json`,
      community: 10,
      communityName: 'Packages',
      meta: { origin: 'repo', version: '1.2.0', manifest: 'web/package.json' },
    });
    expect(nodeById(graph, 'package:react')).toMatchObject({
      community: 11,
      communityName: 'Dependencies',
      meta: { origin: 'repo', dependency: true, version: '^18' },
    });
    expect(graph.edges.filter((edge) => edge.type === 'depends_on').map((edge) => [edge.target, edge.sourceLine])).toEqual([
      ['package:react', 'dependencies'],
      ['package:vitest', 'devDependencies'],
    ]);
    expect(edgeIds(graph, 'documents')).toEqual(['edge:file:web/package.json:documents:package:app']);
  });

  it.each([
    ['the folder name when the name is blank', 'tools/cli/package.json', { name: '  ' }, 'package:cli'],
    ['"root-package" at the root', 'package.json', {}, 'package:root-package'],
  ])('names the package after %s', (_case, path, data, id) => {
    expect(nodeIds(buildSourceGraph([file(path, manifest(data))], ROOT, []), 'package')).toEqual([id]);
  });

  it('lets a manifest package replace a dependency of the same name in place, never the reverse', () => {
    const graph = buildSourceGraph(
      [
        file('a/package.json', manifest({ name: 'a', dependencies: { b: '1' } })),
        file('b/package.json', manifest({ name: 'b', dependencies: { a: '2' } })),
      ],
      ROOT,
      [],
    );
    expect(nodeIds(graph, 'package')).toEqual(['package:a', 'package:b']);
    expect(nodeById(graph, 'package:b')?.communityName).toBe('Packages');
    expect(nodeById(graph, 'package:a')?.meta).toEqual({ origin: 'repo', version: '', manifest: 'a/package.json' });
  });

  it.each([
    ['not JSON', '{ "name": '],
    ['the JSON null', 'null'],
    ['an array', '[{"name": "x"}]'],
    ['a number', '42'],
    ['a name that is not text', '{"name": 7, "dependencies": {"left-pad": "1"}}'],
  ])('skips a manifest that is %s and keeps reading the others', (_case, content) => {
    const graph = buildSourceGraph(
      [file('bad/package.json', content), file('good/package.json', manifest({ name: 'good' })), file('good/x.ts', 'function f() {}')],
      ROOT,
      [],
    );
    expect(nodeIds(graph, 'package')).toEqual(['package:good']);
    expect(nodeIds(graph, 'symbol')).toEqual(['symbol:good/x.ts#f']);
  });
});

describe('buildSourceGraph: symbols and imports', () => {
  it('adds symbol nodes with their defines edges; a repeated name in one file is one node', () => {
    const source = lines('export const Panel = memo(() => null)', 'class Store {', '  load() {', '  }', '}', 'function load() {}');
    const graph = buildSourceGraph([file('src/ui.tsx', source)], ROOT, []);
    expect(graph.nodes.filter((node) => node.id.startsWith('symbol:')).map((node) => [node.id, node.type, node.communityName, node.sourceLine])).toEqual([
      ['symbol:src/ui.tsx#Panel', 'component', 'Components', '1'],
      ['symbol:src/ui.tsx#Store', 'symbol', 'Symbols', '2'],
      ['symbol:src/ui.tsx#load', 'symbol', 'Symbols', '6'],
    ]);
    expect(edgeById(graph, 'edge:file:src/ui.tsx:defines:symbol:src/ui.tsx#load')?.sourceLine).toBe('3');
    expect(nodeById(graph, 'symbol:src/ui.tsx#load')?.meta).toEqual({ origin: 'repo', symbolKind: 'function', file: 'src/ui.tsx' });
  });

  it('resolves a quoted include at the root, then beside the file, then anywhere by suffix', () => {
    const include = file('src/a.c', '#include "util.h"');
    const resolved = (...others: string[]) =>
      buildSourceGraph([include, ...others.map((path) => file(path))], ROOT, []).edges.find((edge) => edge.type === 'imports')?.target;
    expect(resolved('lib/util.h', 'src/util.h', 'util.h')).toBe('file:util.h');
    expect(resolved('lib/util.h', 'src/util.h')).toBe('file:src/util.h');
    expect(resolved('zz/util.h', 'lib/util.h', 'lib/myutil.h')).toBe('file:zz/util.h');
    expect(resolved('lib/myutil.h')).toBeUndefined();
  });

  it.each<[string, string[], string | undefined]>([
    ['a root-level file first', ['util', 'src/util.ts'], 'file:util'],
    ['then the folder of the importer', ['src/util', 'src/util.ts'], 'file:src/util'],
    ['then a known extension', ['src/util.tsx', 'src/util.ts'], 'file:src/util.ts'],
    ['then an index file', ['src/util/index.js'], 'file:src/util/index.js'],
    ['then a Rust module file', ['src/util/mod.rs'], 'file:src/util/mod.rs'],
    ['nothing else', ['src/utils.ts'], undefined],
  ])('resolves "./util" from src/app.ts to %s', (_case, paths, target) => {
    const graph = buildSourceGraph([file('src/app.ts', "import { x } from './util'"), ...paths.map((path) => file(path))], ROOT, []);
    expect(graph.edges.find((edge) => edge.type === 'imports')?.target).toBe(target);
  });

  it('resolves a specifier written with a script extension to the source file', () => {
    const graph = buildSourceGraph([file('src/app.ts', "import x from '../lib/x.js'"), file('lib/x.ts')], ROOT, []);
    expect(edgeIds(graph, 'imports')).toEqual(['edge:file:src/app.ts:imports:file:lib/x.ts:lib-x-js']);
  });

  it('turns imports that are not local into dependency packages named by their first segments', () => {
    const source = lines("import a from '@scope/pkg/deep'", "import b from 'lodash/fp'", "const c = require('node:fs')");
    const graph = buildSourceGraph([file('src/app.js', source)], ROOT, []);
    expect(arrows(graph, 'imports')).toEqual([
      'file:src/app.js -> package:@scope/pkg @ 1',
      'file:src/app.js -> package:lodash @ 1',
      'file:src/app.js -> package:node:fs @ 1',
    ]);
    expect(nodeById(graph, 'package:lodash')).toEqual({
      id: 'package:lodash',
      type: 'package',
      label: 'lodash',
      sourcePath: `${ROOT}/src/app.js`,
      community: 11,
      communityName: 'Dependencies',
      meta: { origin: 'repo', dependency: true },
    });
    expect(edgeById(graph, 'edge:file:src/app.js:imports:package:lodash:lodash-fp')?.sourceLine).toBe('2');
  });

  it('never makes packages of Python imports that name no file', () => {
    const graph = buildSourceGraph([file('tool.py', lines('import os', 'from json import loads'))], ROOT, []);
    expect(nodeIds(graph, 'package')).toEqual([]);
    expect(edgeIds(graph, 'imports')).toEqual([]);
  });
});

describe('buildSourceGraph: calls', () => {
  const eightSymbols = Array.from({ length: 8 }, (_, index) => `export function F${index}() {}`);

  it.each<[string, string[], string[]]>([
    ['a same-file symbol at 0.68', ['src/a.ts', lines('function main() { helper() }', 'function helper() {}')], ['symbol:src/a.ts#main -> symbol:src/a.ts#helper @ 0.68']],
    ['an imported name at 0.82', ['src/a.ts', lines("import { helper } from './b'", 'function main() { helper() }'), 'src/b.ts', 'export function helper() {}'], ['symbol:src/a.ts#main -> symbol:src/b.ts#helper @ 0.82']],
    ['the only symbol of that name at 0.55', ['src/a.ts', lines("import { helper } from './c'", 'function main() { helper() }'), 'src/c.ts', '', 'lib/d.ts', 'function helper() {}'], ['symbol:src/a.ts#main -> symbol:lib/d.ts#helper @ 0.55']],
    ['nothing for a name defined twice elsewhere', ['src/a.ts', lines("import { helper } from './c'", 'function main() { helper() }'), 'src/c.ts', '', 'd.ts', 'function helper() {}', 'e.ts', 'function helper() {}'], []],
    ['capitalised names of a bare import of a small file', ['src/a.tsx', lines("import './ui'", 'function main() { return <F7/> }'), 'src/ui.tsx', lines(...eightSymbols)], ['symbol:src/a.tsx#main -> symbol:src/ui.tsx#F7 @ 0.82']],
    ['none of a bare import of a file with nine symbols', ['src/a.tsx', lines("import './ui'", 'function main() { return <F7/> }'), 'src/ui.tsx', lines(...eightSymbols, 'function nine() {}'), 'src/other.tsx', 'function F7() {}'], []],
  ])('resolves %s', (_case, pairs, expected) => {
    const files = [];
    for (let index = 0; index < pairs.length; index += 2) files.push(file(pairs[index], pairs[index + 1]));
    const graph = buildSourceGraph(files, ROOT, []);
    expect(arrows(graph, 'calls')).toEqual(expected);
    expect(graph.edges.filter((edge) => edge.type === 'calls').every((edge) => edge.provenance === 'inferred')).toBe(true);
  });

  it('gives a call edge the caller line and the file as its source path', () => {
    const graph = buildSourceGraph([file('a.py', lines('', 'def main():', '  helper()', 'def helper():', '  pass'))], ROOT, []);
    expect(edgeById(graph, 'edge:symbol:a.py#main:calls:symbol:a.py#helper')).toMatchObject({ sourceLine: '2', sourcePath: `${ROOT}/a.py` });
  });
});

describe('buildSourceGraph: ids', () => {
  const code = lines('function f() { g() }', 'function g() {}', 'function f() { g() }');

  it.each([
    ['a path listed twice', [file('lib/x.ts', code), file('lib/x.ts', code)]],
    ['a path that holds ":"', [file('lib:x/x.ts', code)]],
  ])('keeps every id once for %s', (_case, records) => {
    const graph = buildSourceGraph(records, ROOT, []);
    const path = records[0].path;
    expect(nodeIds(graph).filter((id) => id.startsWith('symbol:'))).toEqual([`symbol:${path}#f`, `symbol:${path}#g`]);
    expect(arrows(graph, 'calls')).toEqual([`symbol:${path}#f -> symbol:${path}#g @ 0.68`]);
    expect(arrows(graph, 'defines')).toHaveLength(2);
    expect(new Set(graph.edges.map((edge) => edge.id)).size).toBe(graph.edges.length);
  });

  it('lets a repeated name replace its node in place and keep its first defines edge and calls', () => {
    const graph = buildSourceGraph([file('x.ts', code)], ROOT, []);
    expect(nodeById(graph, 'symbol:x.ts#f')?.sourceLine).toBe('3');
    expect(nodeIds(graph)).toEqual(['folder:', 'file:x.ts', 'symbol:x.ts#f', 'symbol:x.ts#g']);
    expect(edgeById(graph, 'edge:file:x.ts:defines:symbol:x.ts#f')?.sourceLine).toBe('1');
    expect(edgeById(graph, 'edge:symbol:x.ts#f:calls:symbol:x.ts#g')?.sourceLine).toBe('1');
  });
});
