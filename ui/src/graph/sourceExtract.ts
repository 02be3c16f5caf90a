import { extractImports } from './sourceImports';
import { languageFamily } from './sourceLanguage';
import { extractSymbols } from './sourceSymbols';
import type { ExtractedSymbol, ExtractionResult, SourceFileRecord, SymbolRecord } from './sourceTypes';

type ExtractableRecord = Pick<SourceFileRecord, 'path' | 'content'> & { extension?: string | null };

/** The imports and symbols (with bodies) of one file record; empty without content. */
export function extractSource(record: ExtractableRecord): ExtractionResult {
  const extension = extractableExtension(record);
  const content = record.content;
  if (extension === null || !content) return emptyResult();
  const found = extractSymbols(content, extension);
  const symbols: SymbolRecord[] = found.map((symbol, index) => ({ ...symbol, body: symbolBody(content, found, index) }));
  return { imports: extractImports(content, extension), symbols };
}

/** A symbol's body: the content from its offset to the next symbol's, or to the end for the last. */
export function symbolBody(content: string, symbols: readonly ExtractedSymbol[], index: number): string {
  const end = index + 1 < symbols.length ? symbols[index + 1].offset : content.length;
  return content.slice(symbols[index].offset, end);
}

/**
 * The extension whose patterns read a record: its `extension`, else the text after the last "."
 * of its path; null when the record has no content or no pattern reads that extension.
 */
export function extractableExtension(record: ExtractableRecord): string | null {
  if (!record.content) return null;
  const extension = record.extension ?? record.path.slice(record.path.lastIndexOf('.') + 1);
  return languageFamily(extension) === null ? null : extension;
}

function emptyResult(): ExtractionResult {
  return { imports: [], symbols: [] };
}
