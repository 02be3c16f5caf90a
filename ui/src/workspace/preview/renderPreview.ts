import { Marked, Renderer, type Tokens } from 'marked';
import { createPreviewHeadingIds, parseFrontmatter, wikilinksToMarkdownLinks } from '../../graph';
import { renderCodeBlock } from './codeBlock';
import { renderPropertiesCard } from './propertiesCard';

// Heading ids are numbered per rendering; each call of renderPreviewHtml starts a new counter.
// The converter calls its renderer synchronously inside that call, so one slot is enough.
let headingId = createPreviewHeadingIds();

const converter = new Marked({
  gfm: true,
  breaks: false,
  async: false,
  renderer: {
    heading(this: Renderer, { tokens, depth, text }: Tokens.Heading) {
      return `<h${depth} id="${headingId(text)}">${this.parser.parseInline(tokens)}</h${depth}>\n`;
    },
    code({ text, lang }: Tokens.Code) {
      return renderCodeBlock(text, lang);
    },
    table(this: Renderer, token: Tokens.Table) {
      return `<div class="tableWrap">${Renderer.prototype.table.call(this, token)}</div>\n`;
    },
  },
});

/** Converts only the Markdown body to HTML: no properties card and no sanitising. */
export function renderMarkdownBody(body: string): string {
  headingId = createPreviewHeadingIds();
  return converter.parse(wikilinksToMarkdownLinks(body), { async: false }) as string;
}

/**
 * The preview HTML of a note, not yet sanitised: the properties card for its frontmatter, then
 * its body with wikilinks as "#note-" links, heading ids, code figures and wrapped tables.
 */
export function renderPreviewHtml(content: string): string {
  const { data, body } = parseFrontmatter(content);
  return renderPropertiesCard(data) + renderMarkdownBody(body);
}
