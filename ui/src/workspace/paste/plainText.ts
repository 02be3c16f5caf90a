// Recognising prose pasted or typed without Markdown, and turning it into Markdown.

import { parseFrontmatter } from '../../graph/frontmatter';

const MIN_LENGTH = 40;
const LONG_LINE = 120;
const FEW_LINES = 3;
const LONG_AVERAGE = 60;

/** Line starts that only Markdown text has: headings, fences, rules, lists, quotes, tables. */
const MARKDOWN_LINE_START = /^(?:#{1,6}\s|```|---|[-*]\s|\d+\.\s|>\s|\|.+\|)/;

/** Markup anywhere: links and images, bold, inline code, wikilinks. */
const MARKDOWN_INLINE = [
  /\[[^\]\n]*\]\([^)\n]*\)/,
  /\*\*[^*]+\*\*/,
  /__[^_]+__/,
  /`[^`]+`/,
  /\[\[[^\]]+\]\]/,
];

/** True when the note's body is prose with no Markdown in it. */
export function looksLikePlainText(text: string): boolean {
  const body = parseFrontmatter(text).body.trim();
  if (body.length < MIN_LENGTH) return false;
  const lines = body.split('\n').filter((line) => line.trim() !== '');
  if (lines.length === 0) return false;
  if (lines.some((line) => MARKDOWN_LINE_START.test(line))) return false;
  if (MARKDOWN_INLINE.some((pattern) => pattern.test(body))) return false;
  const average = lines.reduce((sum, line) => sum + line.length, 0) / lines.length;
  return (
    lines.some((line) => line.length > LONG_LINE) ||
    (lines.length <= FEW_LINES && average > LONG_AVERAGE) ||
    lines.length === 1
  );
}

const SENTENCE_SPLIT_LENGTH = 160;
const HEADING_MAX = 80;
const SENTENCE_BREAK = /(?<=[.!?])\s+(?=[A-Z\u201C"(])/;
const SENTENCE_END = /[.!?]$/;

function paragraphsOf(body: string): string[] {
  // Spaces before a line break go first, so a line holding only spaces separates paragraphs too.
  const paragraphs = body
    .replace(/[ \t]+\n/g, '\n')
    .split(/\n{2,}/)
    .map((paragraph) => paragraph.trim())
    .filter((paragraph) => paragraph !== '');
  const [only] = paragraphs;
  if (paragraphs.length === 1 && !only.includes('\n') && only.length > SENTENCE_SPLIT_LENGTH) {
    return only
      .split(SENTENCE_BREAK)
      .map((sentence) => sentence.trim())
      .filter((sentence) => sentence !== '');
  }
  return paragraphs;
}

function formatParagraph(paragraph: string, index: number): string {
  const lines = paragraph
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
  if (lines.length >= 2 && lines.every((line) => line.length < LONG_LINE && !SENTENCE_END.test(line))) {
    return lines.map((line) => (line.startsWith('- ') ? line : `- ${line}`)).join('\n');
  }
  const text = lines.join(' ').replace(/\s+/g, ' ');
  const heading = index === 0 && lines.length === 1 && text.length <= HEADING_MAX && !text.includes('. ');
  return heading ? `# ${text}` : text;
}

/** Markdown for plain prose: a heading, paragraphs and bullet lists; frontmatter is kept. */
export function formatPlainTextAsMarkdown(text: string): string {
  const { raw, body: rawBody, hasFrontmatter } = parseFrontmatter(text);
  const body = rawBody.replace(/\r\n/g, '\n').replace(/\t/g, '  ').trim();
  if (body === '') return text;
  const formatted = `${paragraphsOf(body).map(formatParagraph).join('\n\n')}\n`;
  return hasFrontmatter ? `---\n${raw}\n---\n\n${formatted}` : formatted;
}
