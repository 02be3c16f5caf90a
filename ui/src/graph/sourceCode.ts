import { charSum, keySlug } from './keys';
import { detectCalls } from './sourceCalls';
import { extractSource } from './sourceExtract';
import { fileNodeId, fullPath, repoEdge, type SourceGraphContext } from './sourceGraphParts';
import { addDependencyPackage } from './sourceManifests';
import { LocalImportResolver } from './sourceResolve';
import type { ImportRecord, SourceFileRecord, SymbolRecord } from './sourceTypes';
import type { SymbolMeta } from './types';

/** Files that expose more distinct symbols than this share none of them through a bare import. */
const BARE_IMPORT_SYMBOL_LIMIT = 8;

const CALL_CONFIDENCE = { sameFile: 0.68, imported: 0.82, uniqueName: 0.55 } as const;

/** One source file while its symbols, imports and calls are added. */
interface CodeFile {
  relativePath: string;
  fileId: string;
  sourcePath: string;
  imports: ImportRecord[];
  symbols: SymbolRecord[];
  /** Name → symbol node id, for the symbols this file defines. */
  symbolIds: Map<string, string>;
  /** Imported name → the file it was imported from. */
  imported: Map<string, CodeFile>;
}

/** Adds symbols with their `defines` edges, then `imports` edges, then inferred `calls` edges. */
export function addCode(context: SourceGraphContext, records: readonly SourceFileRecord[]): void {
  const files = records.map((record) => codeFile(context, record));
  const byPath = new Map(files.map((file) => [file.relativePath, file]));
  const definitions = new Map<string, string[]>();
  for (const file of files) addSymbols(context, file, definitions);
  const resolver = new LocalImportResolver(
    records.map((record) => record.path),
    new Set(context.fileIds.keys()),
  );
  for (const file of files) addImports(context, file, resolver, byPath);
  for (const file of files) addCalls(context, file, definitions);
}

function codeFile(context: SourceGraphContext, record: SourceFileRecord): CodeFile {
  const { imports, symbols } = extractSource(record);
  return {
    relativePath: record.path,
    fileId: fileNodeId(record.path),
    sourcePath: fullPath(context, record.path),
    imports,
    symbols,
    symbolIds: new Map(),
    imported: new Map(),
  };
}

/** Symbol nodes; `definitions` collects every id per name, once per definition. */
function addSymbols(context: SourceGraphContext, file: CodeFile, definitions: Map<string, string[]>): void {
  const community = file.symbols.length > 0 ? charSum(file.relativePath) % 8 : 0;
  for (const symbol of file.symbols) {
    const id = `symbol:${file.relativePath}#${symbol.name}`;
    file.symbolIds.set(symbol.name, id);
    const ids = definitions.get(symbol.name);
    if (ids) ids.push(id);
    else definitions.set(symbol.name, [id]);
    const meta: SymbolMeta = { origin: 'repo', symbolKind: symbol.kind, file: file.relativePath };
    context.nodes.put({
      id,
      type: symbol.kind === 'component' ? 'component' : 'symbol',
      label: symbol.name,
      path: `${file.relativePath}#${symbol.name}`,
      sourcePath: file.sourcePath,
      sourceLine: String(symbol.line),
      community,
      communityName: symbol.kind === 'component' ? 'Components' : symbol.kind === 'method' ? 'Methods' : 'Symbols',
      meta,
    });
    context.edges.add(repoEdge(file.fileId, 'defines', id, file.sourcePath, { sourceLine: symbol.line }));
  }
}

function addImports(
  context: SourceGraphContext,
  file: CodeFile,
  resolver: LocalImportResolver,
  byPath: Map<string, CodeFile>,
): void {
  for (const entry of file.imports) {
    const details = { idSuffix: keySlug(entry.specifier), sourceLine: entry.line };
    if (!entry.local) {
      const packageId = addDependencyPackage(context, packageName(entry.specifier), file.sourcePath);
      context.edges.add(repoEdge(file.fileId, 'imports', packageId, file.sourcePath, details));
      continue;
    }
    const resolved = resolver.resolve(entry.specifier, file.relativePath);
    const target = resolved === null ? undefined : byPath.get(resolved);
    if (target === undefined) continue;
    context.edges.add(repoEdge(file.fileId, 'imports', target.fileId, file.sourcePath, details));
    for (const name of entry.names) file.imported.set(name, target);
    if (entry.names.length === 0) exposeCapitalisedSymbols(file, target);
  }
}

/** A bare import of a small file makes its capitalised symbols (components, types) known by name. */
function exposeCapitalisedSymbols(file: CodeFile, target: CodeFile): void {
  if (target.symbolIds.size > BARE_IMPORT_SYMBOL_LIMIT) return;
  for (const name of target.symbolIds.keys()) {
    const first = name.charCodeAt(0);
    if (first >= 65 && first <= 90) file.imported.set(name, target);
  }
}

/** "@scope/name/deep" → "@scope/name"; "name/deep" → "name". */
function packageName(specifier: string): string {
  const segments = specifier.split('/');
  return specifier.startsWith('@') ? segments.slice(0, 2).join('/') : segments[0];
}

/**
 * Calls from each symbol to a known name: a symbol of this file first, then the symbol of the
 * file the name was imported from, then the only symbol of that name anywhere in the root.
 */
function addCalls(context: SourceGraphContext, file: CodeFile, definitions: Map<string, string[]>): void {
  if (file.symbols.length === 0) return;
  const candidates = new Set([...file.symbolIds.keys(), ...file.imported.keys()]);
  for (const symbol of file.symbols) {
    const callerId = `symbol:${file.relativePath}#${symbol.name}`;
    for (const name of detectCalls(symbol.body, candidates, symbol.name)) {
      const callee = resolveCall(file, name, definitions);
      if (callee === null) continue;
      context.edges.add(
        repoEdge(callerId, 'calls', callee.id, file.sourcePath, { confidence: callee.confidence, sourceLine: symbol.line }),
      );
    }
  }
}

function resolveCall(
  file: CodeFile,
  name: string,
  definitions: Map<string, string[]>,
): { id: string; confidence: number } | null {
  const local = file.symbolIds.get(name);
  if (local !== undefined) return { id: local, confidence: CALL_CONFIDENCE.sameFile };
  const imported = file.imported.get(name)?.symbolIds.get(name);
  if (imported !== undefined) return { id: imported, confidence: CALL_CONFIDENCE.imported };
  const everywhere = definitions.get(name);
  if (everywhere?.length === 1) return { id: everywhere[0], confidence: CALL_CONFIDENCE.uniqueName };
  return null;
}
