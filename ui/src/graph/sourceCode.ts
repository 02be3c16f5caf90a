import { charSum, keySlug } from './keys';
import { detectCalls } from './sourceCalls';
import { extractImports } from './sourceImports';
import { extractableExtension, symbolBody } from './sourceExtract';
import {
  edgeIdPrefix,
  fileNodeId,
  fullPath,
  lineText,
  repoEdge,
  type EdgeDetails,
  type SourceGraphContext,
} from './sourceGraphParts';
import { addDependencyPackage } from './sourceManifests';
import { LocalImportResolver } from './sourceResolve';
import { extractSymbols } from './sourceSymbols';
import type { ExtractedSymbol, ImportRecord, SourceFileRecord } from './sourceTypes';
import type { GraphNode, SymbolMeta } from './types';

/** Files that expose more distinct symbols than this share none of them through a bare import. */
const BARE_IMPORT_SYMBOL_LIMIT = 8;

const CALL_CONFIDENCE = { sameFile: 0.68, imported: 0.82, uniqueName: 0.55 } as const;

/** One source file while its symbols, imports and calls are added. */
interface CodeFile {
  relativePath: string;
  fileId: string;
  sourcePath: string;
  content: string;
  imports: ImportRecord[];
  /** Ordered by offset; a symbol's body runs to the next one's offset. */
  symbols: ExtractedSymbol[];
  /** Name → symbol node id, for the symbols this file defines. */
  symbolIds: Map<string, string>;
  /** Names this file defines more than once (one node, several callers). */
  repeated: Set<string>;
  /** Imported name → the file it was imported from. */
  imported: Map<string, CodeFile>;
}

/** Every definition of a name in the root: its one symbol id, or null once there are several. */
type Definitions = Map<string, string | null>;

/** Adds symbols with their `defines` edges, then `imports` edges, then inferred `calls` edges. */
export function addCode(context: SourceGraphContext, records: readonly SourceFileRecord[]): void {
  const files = records.map((record) => codeFile(context, record));
  const byPath = new Map(files.map((file) => [file.relativePath, file]));
  const definitions: Definitions = new Map();
  for (const file of files) addSymbols(context, file, definitions);
  const resolver = new LocalImportResolver(
    records.map((record) => record.path),
    new Set(context.fileIds.keys()),
  );
  for (const file of files) addImports(context, file, resolver, byPath);
  for (const file of files) addCalls(context, file, definitions);
}

function codeFile(context: SourceGraphContext, record: SourceFileRecord): CodeFile {
  const content = record.content ?? '';
  const extension = extractableExtension(record);
  return {
    relativePath: record.path,
    fileId: fileNodeId(record.path),
    sourcePath: fullPath(context, record.path),
    content,
    imports: extension === null ? [] : extractImports(content, extension),
    symbols: extension === null ? [] : extractSymbols(content, extension),
    symbolIds: new Map(),
    repeated: new Set(),
    imported: new Map(),
  };
}

/**
 * Symbol nodes in order of position. A name defined again in the same file replaces its node
 * in place and keeps the first `defines` edge.
 */
function addSymbols(context: SourceGraphContext, file: CodeFile, definitions: Definitions): void {
  if (file.symbols.length === 0) return;
  const community = charSum(file.relativePath) % 8;
  const positions = new Map<string, number>();
  // Ids and paths of one file's symbols share their front.
  const pathPrefix = `${file.relativePath}#`;
  const idPrefix = `symbol:${pathPrefix}`;
  const definesPrefix = edgeIdPrefix(file.fileId, 'defines');
  // Read by each repoEdge call and not kept, so one record serves the whole file.
  const details: EdgeDetails = {};
  for (const symbol of file.symbols) {
    const { name } = symbol;
    const known = file.symbolIds.get(name);
    const id = known ?? idPrefix + name;
    const line = lineText(symbol.line);
    const node = symbolNode(file, symbol, id, pathPrefix + name, line, community);
    definitions.set(name, definitions.has(name) ? null : id);
    if (known === undefined) {
      file.symbolIds.set(name, id);
      positions.set(name, context.nodes.putNew(node));
      details.sourceLine = line;
      context.edges.addNew(repoEdge(file.fileId, 'defines', id, file.sourcePath, details, definesPrefix));
    } else {
      file.repeated.add(name);
      context.nodes.replaceAt(positions.get(name)!, node);
    }
  }
}

function symbolNode(
  file: CodeFile,
  symbol: ExtractedSymbol,
  id: string,
  path: string,
  line: string,
  community: number,
): GraphNode {
  const meta: SymbolMeta = { origin: 'repo', symbolKind: symbol.kind, file: file.relativePath };
  return {
    id,
    type: symbol.kind === 'component' ? 'component' : 'symbol',
    label: symbol.name,
    path,
    sourcePath: file.sourcePath,
    sourceLine: line,
    community,
    communityName: symbol.kind === 'component' ? 'Components' : symbol.kind === 'method' ? 'Methods' : 'Symbols',
    meta,
  };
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
function addCalls(context: SourceGraphContext, file: CodeFile, definitions: Definitions): void {
  if (file.symbols.length === 0) return;
  const candidates = new Set([...file.symbolIds.keys(), ...file.imported.keys()]);
  // A name defined twice is one caller node; its calls are kept apart here so each edge is added once.
  const repeatedCalls = new Map<string, Set<string>>();
  const details: EdgeDetails = {};
  file.symbols.forEach((symbol, index) => {
    const called = detectCalls(symbolBody(file.content, file.symbols, index), candidates, symbol.name);
    if (called.length === 0) return;
    const callerId = file.symbolIds.get(symbol.name)!;
    const callsPrefix = edgeIdPrefix(callerId, 'calls');
    const seen = file.repeated.has(symbol.name) ? seenCalls(repeatedCalls, symbol.name) : null;
    for (const name of called) {
      const callee = resolveCall(file, name, definitions);
      if (callee === null || seen?.has(callee.id)) continue;
      seen?.add(callee.id);
      details.confidence = callee.confidence;
      details.sourceLine = symbol.line;
      context.edges.addNew(repoEdge(callerId, 'calls', callee.id, file.sourcePath, details, callsPrefix));
    }
  });
}

function seenCalls(repeatedCalls: Map<string, Set<string>>, name: string): Set<string> {
  let seen = repeatedCalls.get(name);
  if (!seen) repeatedCalls.set(name, (seen = new Set()));
  return seen;
}

function resolveCall(file: CodeFile, name: string, definitions: Definitions): { id: string; confidence: number } | null {
  const local = file.symbolIds.get(name);
  if (local !== undefined) return { id: local, confidence: CALL_CONFIDENCE.sameFile };
  const imported = file.imported.get(name)?.symbolIds.get(name);
  if (imported !== undefined) return { id: imported, confidence: CALL_CONFIDENCE.imported };
  const only = definitions.get(name);
  if (only) return { id: only, confidence: CALL_CONFIDENCE.uniqueName };
  return null;
}
