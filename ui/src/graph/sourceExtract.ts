import { extractImports } from './sourceImports';
import { languageFamily } from './sourceLanguage';
import { extractSymbols } from './sourceSymbols';
import type { ExtractionResult, SourceFileRecord, SymbolRecord } from './sourceTypes';

/** The imports and symbols (with bodies) of one file record; empty without content. */
export function extractSource(record: Pick<SourceFileRecord, 'path' | 'content'> & { extension?: string | null }): ExtractionResult {
  const content = record.content;
  if (!content) return emptyResult();
  const extension = record.extension ?? record.path.slice(record.path.lastIndexOf('.') + 1);
  if (languageFamily(extension) === null) return emptyResult();
  const found = extractSymbols(content, extension);
  const symbols: SymbolRecord[] = found.map((symbol, index) => ({
    ...symbol,
    body: content.slice(symbol.offset, index + 1 < found.length ? found[index + 1].offset : content.length),
  }));
  return { imports: extractImports(content, extension), symbols };
}

function emptyResult(): ExtractionResult {
  return { imports: [], symbols: [] };
}
