import type { SourceGitStatus, SymbolKind } from './types';

/** One regular file of the source root, as the native walk reports it. */
export interface SourceFileRecord {
  /** Root-relative, "/" separators. */
  path: string;
  /** Without the dot, lower case; null when the name has none. */
  extension: string | null;
  sizeBytes: number;
  modifiedMs: number;
  /** The file's text; only filled when contents were asked for and the file is eligible. */
  content: string | null;
}

/** The answer of `index_source_root`. */
export interface SourceIndexRecord {
  root: string;
  files: SourceFileRecord[];
  git: SourceGitStatus;
  indexedAtMs: number;
}

/** One import found in a source file. */
export interface ImportRecord {
  specifier: string;
  /** Whether it names a file of the source root rather than a package. */
  local: boolean;
  /** 1-based. */
  line: number;
  /** Distinct imported names, possibly none. */
  names: string[];
}

/** A symbol as the patterns find it, before its body is cut out. */
export interface ExtractedSymbol {
  name: string;
  kind: SymbolKind;
  /** 1-based. */
  line: number;
  /** Start of the match in the content, in UTF-16 code units. */
  offset: number;
}

/** A symbol with its body: the content from its offset to the next symbol's. */
export interface SymbolRecord extends ExtractedSymbol {
  body: string;
}

/** Imports and symbols of one file; symbols ordered by offset. */
export interface ExtractionResult {
  imports: ImportRecord[];
  symbols: SymbolRecord[];
}
