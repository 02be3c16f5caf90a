import { Lexer, Marked, Parser, Renderer, type MarkedOptions, type Tokens, type TokensList } from 'marked';
import { parseFrontmatter, wikilinksToMarkdownLinks } from '../../graph';
import { renderCallout, splitCallout } from './callouts';
import { renderCodeBlock } from './codeBlock';
import { codeSlot, type CodeSlots } from './codeSlots';
import { renderDiagramSource } from './diagrams';
import { createDocumentCounters, footnoteMarks, type DocumentCounter } from './documentCounters';
import {
  createFootnoteCollector,
  footnoteDefinitionExtension,
  footnoteReferenceExtension,
  renderFootnoteList,
  useFootnoteCollector,
  type FootnoteCollector,
} from './footnotes';
import { highlightExtension } from './highlights';
import { renderImageEmbed, renderMarkdownImage } from './images';
import { blockMathExtension, inlineMathExtension } from './math';
import { EMBED_DEPTH_LIMIT, findEmbeddedNote, renderEmbedNotice, renderNoteEmbedFrame, sectionOf } from './noteEmbeds';
import { NO_VAULT, type EmbeddableNote, type PreviewVault } from './previewVault';
import { renderPropertiesCard } from './propertiesCard';
import { renderTaskBox } from './taskLists';
import { isImagePath } from './vaultPaths';
import { decodeAddress as decode } from './decodeAddress';

/** Reference-style link definitions ("[label]: address") by their normalised label. */
export type LinkDefinitions = TokensList['links'];

/** Finds the note an embed names. */
export type NoteFinder = (name: string) => EmbeddableNote | undefined;

// One conversion at a time: the converter calls its renderer synchronously inside a conversion,
// which sets up the counters, the code slots, the vault, the note finder and the note's link
// definitions first. Callouts and embeds render their insides with the same converter, so
// everything inside them gets the same treatment.
let count: DocumentCounter = createDocumentCounters().count;
let slots: CodeSlots | null = null;
let vault: PreviewVault = NO_VAULT;
let findNote: NoteFinder = () => undefined;
let documentLinks: LinkDefinitions = {};
/** Paths of the notes being embedded, outermost first (the rendered note itself at the bottom). */
let embedding: string[] = [];

const EMBED_PREFIX = '#embed-';
// "![[target#heading|option]]", written as an image whose address names the embed, before
// wikilinks become links; the option stays as the image's text.
const EMBED = /!\[\[([^\]|\n]+)(?:\|([^\]\n]*))?\]\]/g;

function markEmbeds(body: string): string {
  return body.replace(EMBED, (_match, target: string, option: string | undefined) => {
    const text = (option ?? '').replace(/[[\]\\]/g, (character) => `\\${character}`);
    return `![${text}](<${EMBED_PREFIX}${encodeURIComponent(target.trim())}>)`;
  });
}

/** A note's Markdown with embeds and wikilinks written as the images and links the converter reads. */
export function prepareMarkdown(markdown: string): string {
  return wikilinksToMarkdownLinks(markEmbeds(markdown));
}

function renderEmbed(target: string, option: string): string {
  const hash = target.indexOf('#');
  const name = hash < 0 ? target : target.slice(0, hash);
  const heading = hash < 0 ? undefined : target.slice(hash + 1).trim() || undefined;
  if (isImagePath(name)) return renderImageEmbed(name, option || undefined, vault);
  const note = findNote(name);
  if (!note) return renderEmbedNotice(`No note named "${name.trim()}" to embed.`);
  if (embedding.includes(note.path)) return renderEmbedNotice(`"${note.title}" is not embedded again: it would embed itself.`);
  if (embedding.length > EMBED_DEPTH_LIMIT) return renderEmbedNotice(`"${note.title}" is embedded too deep to show.`);
  const { body } = parseFrontmatter(note.content);
  const part = heading === undefined ? body : sectionOf(body, heading);
  if (part === null) return renderEmbedNotice(`"${note.title}" has no heading "${heading}".`);
  // The embedded note's link and footnote definitions are its own; its footnotes join the list
  // of the note that shows it.
  const outerLinks = documentLinks;
  const outerFootnotes = useFootnoteCollector(null);
  const inner = outerFootnotes && createFootnoteCollector(outerFootnotes.mark);
  useFootnoteCollector(inner);
  embedding.push(note.path);
  try {
    return renderNoteEmbedFrame(note, heading, convertDocument(prepareMarkdown(part)));
  } finally {
    embedding.pop();
    documentLinks = outerLinks;
    useFootnoteCollector(outerFootnotes);
    if (inner && outerFootnotes) outerFootnotes.rendered.push(...inner.rendered);
  }
}

const converter = new Marked({
  gfm: true,
  breaks: false,
  async: false,
  extensions: [
    highlightExtension,
    footnoteDefinitionExtension,
    footnoteReferenceExtension,
    blockMathExtension,
    inlineMathExtension,
  ],
  renderer: {
    heading(this: Renderer, { tokens, depth, text }: Tokens.Heading) {
      return `<h${depth} id="${count('heading', text)}">${this.parser.parseInline(tokens)}</h${depth}>\n`;
    },
    code({ text, lang }: Tokens.Code) {
      const diagram = renderDiagramSource(text, lang);
      if (diagram !== null) return diagram;
      const figure = renderCodeBlock(text, lang);
      return slots ? codeSlot(slots, figure) : figure;
    },
    table(this: Renderer, token: Tokens.Table) {
      return `<div class="tableWrap">${Renderer.prototype.table.call(this, token)}</div>\n`;
    },
    blockquote({ text }: Tokens.Blockquote) {
      const callout = splitCallout(text);
      if (!callout) return false;
      const title = converter.parseInline(callout.head.title, { async: false }) as string;
      return renderCallout(callout.head, title, convertMarkdown(prepareMarkdown(callout.body)));
    },
    checkbox({ checked }: Tokens.Checkbox) {
      // Boxes of an embedded note belong to that note's text: they are shown, not ticked.
      if (embedding.length > 1) return `<input type="checkbox" disabled=""${checked ? ' checked=""' : ''}>`;
      return renderTaskBox(Number(count('task', '')), checked);
    },
    image({ href, title, text }: Tokens.Image) {
      if (href.startsWith(EMBED_PREFIX)) return renderEmbed(decode(href.slice(EMBED_PREFIX.length)), text);
      return renderMarkdownImage(href, text, title ?? null, vault);
    },
  },
});

/** The converter's options, for a lexer of its own. */
export function markdownOptions(): MarkedOptions {
  return { ...converter.defaults };
}

function lex(markdown: string, links: LinkDefinitions): TokensList {
  const lexer = new Lexer(markdownOptions());
  Object.assign(lexer.tokens.links, links);
  return lexer.lex(markdown);
}

/** Converts prepared Markdown that is part of a note, with the note's link definitions. */
function convertMarkdown(markdown: string): string {
  return Parser.parse(lex(markdown, documentLinks), markdownOptions());
}

/** Converts a whole prepared document, whose link definitions hold for everything inside it. */
function convertDocument(markdown: string): string {
  const tokens = lex(markdown, {});
  documentLinks = tokens.links;
  return Parser.parse(tokens, markdownOptions());
}

/** What a conversion reads from around the Markdown it converts. */
export interface ConversionSurroundings {
  count: DocumentCounter;
  findNote: NoteFinder;
  footnotes: FootnoteCollector;
  links: LinkDefinitions;
  vault: PreviewVault;
  slots: CodeSlots | null;
}

function withSurroundings<T>(around: ConversionSurroundings, convert: () => T): T {
  count = around.count;
  findNote = around.findNote;
  documentLinks = around.links;
  slots = around.slots;
  vault = around.vault;
  embedding = [around.vault.notePath];
  const outerFootnotes = useFootnoteCollector(around.footnotes);
  try {
    return convert();
  } finally {
    slots = null;
    vault = NO_VAULT;
    findNote = () => undefined;
    documentLinks = {};
    useFootnoteCollector(outerFootnotes);
  }
}

/**
 * Converts one top-level block of a note's prepared body, reading the numbering, the link and
 * footnote definitions and the vault from `around`. Not sanitised.
 */
export function convertBlock(markdown: string, around: ConversionSurroundings): string {
  return withSurroundings(around, () => convertMarkdown(markdown));
}

/** Converts only the Markdown body to HTML: no properties card and no sanitising. */
export function renderMarkdownBody(body: string, codeSlots: CodeSlots | null = null, around: PreviewVault = NO_VAULT): string {
  const counters = createDocumentCounters();
  const footnotes = createFootnoteCollector(footnoteMarks(counters.count));
  const surroundings: ConversionSurroundings = {
    count: counters.count,
    findNote: (name) => findEmbeddedNote(name, around.notePath, around.notes),
    footnotes,
    links: {},
    vault: around,
    slots: codeSlots,
  };
  const html = withSurroundings(surroundings, () => convertDocument(prepareMarkdown(body)));
  return html + renderFootnoteList(counters.footnoteNumbers, footnotes.rendered);
}

/**
 * The preview HTML of a note in one conversion, not yet sanitised: the properties card for its
 * frontmatter, then its body with wikilinks as "#note-" links, heading ids, code figures and
 * wrapped tables, callouts, footnotes, math and diagram sources, task boxes, images and embeds.
 * With `codeSlots`, each code figure is kept there and only a placeholder is written.
 */
export function renderPreviewHtml(content: string, codeSlots: CodeSlots | null = null, around: PreviewVault = NO_VAULT): string {
  const { data, body } = parseFrontmatter(content);
  return renderPropertiesCard(data) + renderMarkdownBody(body, codeSlots, around);
}
