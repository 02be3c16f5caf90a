import { Marked, Renderer, type Tokens } from 'marked';
import { createPreviewHeadingIds, parseFrontmatter, wikilinksToMarkdownLinks } from '../../graph';
import { renderCallout, splitCallout } from './callouts';
import { renderCodeBlock } from './codeBlock';
import { codeSlot, type CodeSlots } from './codeSlots';
import { renderDiagramSource } from './diagrams';
import {
  createFootnoteCollector,
  footnoteDefinitionExtension,
  footnoteReferenceExtension,
  renderFootnoteList,
  useFootnoteCollector,
} from './footnotes';
import { highlightExtension } from './highlights';
import { renderImageEmbed, renderMarkdownImage } from './images';
import { blockMathExtension, inlineMathExtension } from './math';
import { EMBED_DEPTH_LIMIT, findEmbeddedNote, renderEmbedNotice, renderNoteEmbedFrame, sectionOf } from './noteEmbeds';
import { NO_VAULT, type PreviewVault } from './previewVault';
import { renderPropertiesCard } from './propertiesCard';
import { renderTaskBox } from './taskLists';
import { isImagePath } from './vaultPaths';
import { decodeAddress as decode } from './decodeAddress';

// One rendering at a time: the converter calls its renderer synchronously inside
// renderMarkdownBody, which sets up the heading counter, the code slots, the vault and the
// task counter first. Callouts and embeds render their insides with the same converter, so
// everything inside them gets the same treatment.
let headingId = createPreviewHeadingIds();
let slots: CodeSlots | null = null;
let vault: PreviewVault = NO_VAULT;
let taskIndex = 0;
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

function renderEmbed(target: string, option: string): string {
  const hash = target.indexOf('#');
  const name = hash < 0 ? target : target.slice(0, hash);
  const heading = hash < 0 ? undefined : target.slice(hash + 1).trim() || undefined;
  if (isImagePath(name)) return renderImageEmbed(name, option || undefined, vault);
  const note = findEmbeddedNote(name, vault.notePath, vault.notes);
  if (!note) return renderEmbedNotice(`No note named "${name.trim()}" to embed.`);
  if (embedding.includes(note.path)) return renderEmbedNotice(`"${note.title}" is not embedded again: it would embed itself.`);
  if (embedding.length > EMBED_DEPTH_LIMIT) return renderEmbedNotice(`"${note.title}" is embedded too deep to show.`);
  const { body } = parseFrontmatter(note.content);
  const part = heading === undefined ? body : sectionOf(body, heading);
  if (part === null) return renderEmbedNotice(`"${note.title}" has no heading "${heading}".`);
  embedding.push(note.path);
  try {
    return renderNoteEmbedFrame(note, heading, parseMarkdown(part));
  } finally {
    embedding.pop();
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
      return `<h${depth} id="${headingId(text)}">${this.parser.parseInline(tokens)}</h${depth}>\n`;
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
      return renderCallout(callout.head, title, parseMarkdown(callout.body));
    },
    checkbox({ checked }: Tokens.Checkbox) {
      // Boxes of an embedded note belong to that note's text: they are shown, not ticked.
      if (embedding.length > 1) return `<input type="checkbox" disabled=""${checked ? ' checked=""' : ''}>`;
      const box = renderTaskBox(taskIndex, checked);
      taskIndex += 1;
      return box;
    },
    image({ href, title, text }: Tokens.Image) {
      if (href.startsWith(EMBED_PREFIX)) return renderEmbed(decode(href.slice(EMBED_PREFIX.length)), text);
      return renderMarkdownImage(href, text, title ?? null, vault);
    },
  },
});

function parseMarkdown(markdown: string): string {
  return converter.parse(wikilinksToMarkdownLinks(markEmbeds(markdown)), { async: false }) as string;
}

/** Converts only the Markdown body to HTML: no properties card and no sanitising. */
export function renderMarkdownBody(body: string, codeSlots: CodeSlots | null = null, around: PreviewVault = NO_VAULT): string {
  headingId = createPreviewHeadingIds();
  slots = codeSlots;
  vault = around;
  taskIndex = 0;
  embedding = [around.notePath];
  const footnotes = createFootnoteCollector();
  useFootnoteCollector(footnotes);
  try {
    const html = parseMarkdown(body);
    return html + renderFootnoteList(footnotes);
  } finally {
    slots = null;
    vault = NO_VAULT;
    useFootnoteCollector(null);
  }
}

/**
 * The preview HTML of a note, not yet sanitised: the properties card for its frontmatter, then
 * its body with wikilinks as "#note-" links, heading ids, code figures and wrapped tables,
 * callouts, footnotes, math and diagram sources, task boxes, images and embeds.
 * With `codeSlots`, each code figure is kept there and only a placeholder is written.
 */
export function renderPreviewHtml(content: string, codeSlots: CodeSlots | null = null, around: PreviewVault = NO_VAULT): string {
  const { data, body } = parseFrontmatter(content);
  return renderPropertiesCard(data) + renderMarkdownBody(body, codeSlots, around);
}
