// The code editor's languages and how a note's path or fenced block names one.

export type CodeLanguage = 'typescript' | 'javascript' | 'json' | 'html' | 'css' | 'markdown' | 'text';

export const CODE_LANGUAGES: readonly { id: CodeLanguage; label: string }[] = [
  { id: 'typescript', label: 'TypeScript' },
  { id: 'javascript', label: 'JavaScript' },
  { id: 'json', label: 'JSON' },
  { id: 'html', label: 'HTML' },
  { id: 'css', label: 'CSS' },
  { id: 'markdown', label: 'Markdown' },
  { id: 'text', label: 'Plain text' },
];

export function isCodeLanguage(value: string): value is CodeLanguage {
  return CODE_LANGUAGES.some((language) => language.id === value);
}

const PATH_ENDINGS: readonly [readonly string[], CodeLanguage][] = [
  [['.ts', '.tsx'], 'typescript'],
  [['.js', '.jsx', '.mjs', '.cjs'], 'javascript'],
  [['.json'], 'json'],
  [['.html', '.htm'], 'html'],
  [['.css'], 'css'],
  [['.md', '.markdown'], 'markdown'],
];

/** The language a file's name suggests; `text` when it suggests none. */
export function detectLanguageFromPath(path: string): CodeLanguage {
  const lower = path.toLowerCase();
  return PATH_ENDINGS.find(([endings]) => endings.some((ending) => lower.endsWith(ending)))?.[1] ?? 'text';
}

const INFO_WORDS: Readonly<Record<string, CodeLanguage>> = {
  ts: 'typescript',
  tsx: 'typescript',
  typescript: 'typescript',
  js: 'javascript',
  jsx: 'javascript',
  javascript: 'javascript',
  mjs: 'javascript',
  json: 'json',
  html: 'html',
  htm: 'html',
  css: 'css',
  scss: 'css',
  md: 'markdown',
  markdown: 'markdown',
};

/**
 * One fenced block: the opening fence with an optional info word, the code, the closing fence.
 * Only the first opening and the last closing count, so fences inside stay part of the code.
 */
const SINGLE_FENCE = /^```([A-Za-z0-9_+-]*)[^\S\n]*\n([\s\S]*)\n```\s*$/;

function singleFence(text: string): { info: string; code: string } | null {
  const match = SINGLE_FENCE.exec(text.trim());
  return match ? { info: match[1], code: match[2] } : null;
}

/** The language of a text that is one fenced block; null when it is not one. */
export function detectLanguageFromContent(text: string): CodeLanguage | null {
  const fence = singleFence(text);
  if (!fence) return null;
  return Object.hasOwn(INFO_WORDS, fence.info.toLowerCase()) ? INFO_WORDS[fence.info.toLowerCase()] : 'text';
}

/** The code and language of a text that is one fenced block; null when it is not one. */
export function unwrapSingleFence(text: string): { code: string; language: CodeLanguage } | null {
  const fence = singleFence(text);
  return fence ? { code: fence.code, language: detectLanguageFromContent(text) ?? 'text' } : null;
}

const FENCE_TAGS: Readonly<Record<CodeLanguage, string>> = {
  typescript: 'ts',
  javascript: 'js',
  json: 'json',
  html: 'html',
  css: 'css',
  markdown: 'md',
  text: '',
};

/** The code as one fenced block tagged with the language, ending with LF. */
export function wrapAsFence(code: string, language: CodeLanguage): string {
  const body = code.endsWith('\n') ? code.slice(0, -1) : code;
  return `\`\`\`${FENCE_TAGS[language]}\n${body}\n\`\`\`\n`;
}
