// What the code editor surface edits, taken from a note, and the note text written back.

import { parseFrontmatter } from '../../graph/frontmatter';
import { detectLanguageFromContent, detectLanguageFromPath, unwrapSingleFence, wrapAsFence, type CodeLanguage } from './codeLanguages';

export interface CodeDocument {
  code: string;
  language: CodeLanguage;
  /** The note is one fenced block, written back as one. */
  fenced: boolean;
}

/** The code of a note: its single fenced block, else its whole body. */
export function openCodeDocument(content: string, path: string): CodeDocument {
  const { body, hasFrontmatter } = parseFrontmatter(content);
  const fence = unwrapSingleFence(body);
  if (fence) return { code: fence.code, language: fence.language, fenced: true };
  // The blank line after a frontmatter block is written back by noteWithCode; keeping it in the
  // code as well would add one more blank line at every opening.
  const code = hasFrontmatter ? body.replace(/^(?:[^\S\n]*\n)+/, '') : body;
  return { code, language: detectLanguageFromContent(content) ?? detectLanguageFromPath(path), fenced: false };
}

/** The note's new content: the code (fenced when it was), after the note's frontmatter if any. */
export function noteWithCode(currentContent: string, document: CodeDocument): string {
  const block = document.fenced
    ? wrapAsFence(document.code, document.language)
    : document.code.endsWith('\n')
      ? document.code
      : `${document.code}\n`;
  const { raw, hasFrontmatter } = parseFrontmatter(currentContent);
  return hasFrontmatter ? `---\n${raw}\n---\n\n${block}` : block;
}

/** The toolbar's count of lint errors. */
export function lintCountText(count: number): string {
  if (count === 0) return 'No issues';
  return `${count} issue${count === 1 ? '' : 's'}`;
}
