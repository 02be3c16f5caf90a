// Code formatting with Prettier's standalone build. Each parser's plugins are loaded when a
// language is first formatted, so they are separate chunks that cost nothing until then.

import type { Plugin } from 'prettier';
import type { CodeLanguage } from './codeLanguages';

type FormattedLanguage = Exclude<CodeLanguage, 'text' | 'markdown'>;

const PARSERS: Readonly<Record<FormattedLanguage, string>> = {
  // Babel's parser accepts JSX.
  javascript: 'babel',
  typescript: 'typescript',
  json: 'json',
  html: 'html',
  css: 'css',
};

const pluginOf = (loaded: Promise<{ default: unknown }>) => loaded.then((module) => module.default as Plugin);
const estree = () => pluginOf(import('prettier/plugins/estree'));
const babel = () => pluginOf(import('prettier/plugins/babel'));
const postcss = () => pluginOf(import('prettier/plugins/postcss'));

const PLUGINS: Readonly<Record<FormattedLanguage, () => Promise<Plugin>[]>> = {
  javascript: () => [babel(), estree()],
  typescript: () => [pluginOf(import('prettier/plugins/typescript')), estree()],
  json: () => [babel(), estree()],
  // Scripts and styles inside a page are formatted too.
  html: () => [pluginOf(import('prettier/plugins/html')), babel(), estree(), postcss()],
  css: () => [postcss()],
};

export const FORMAT_OPTIONS = { semi: true, singleQuote: false, trailingComma: 'none', printWidth: 100 } as const;

function isFormatted(language: CodeLanguage): language is FormattedLanguage {
  return Object.hasOwn(PARSERS, language);
}

/** The code formatted for its language; unchanged for text and Markdown and on any error. */
export async function formatWithPrettier(code: string, language: CodeLanguage): Promise<string> {
  if (!isFormatted(language)) return code;
  try {
    // Prettier's JSON parser forgives trailing commas and comments; a note's JSON must parse.
    if (language === 'json') JSON.parse(code);
    const [{ format }, plugins] = await Promise.all([import('prettier/standalone'), Promise.all(PLUGINS[language]())]);
    return await format(code, { ...FORMAT_OPTIONS, parser: PARSERS[language], plugins });
  } catch {
    return code;
  }
}
