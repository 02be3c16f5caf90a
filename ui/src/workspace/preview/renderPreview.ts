import { Marked, Renderer, type Tokens } from 'marked';
import { createPreviewHeadingIds, parseFrontmatter, wikilinksToMarkdownLinks } from '../../graph';
import { renderCodeBlock } from './codeBlock';
import { codeSlot, type CodeSlots } from './codeSlots';
import { renderPropertiesCard } from './propertiesCard';

// One rendering at a time: the converter calls its renderer synchronously inside
// renderMarkdownBody, which sets up the heading counter and the code slots first.
let headingId = createPreviewHeadingIds();
let slots: CodeSlots | null = null;

const converter = new Marked({
  gfm: true,
  breaks: false,
  async: false,
  renderer: {
    heading(this: Renderer, { tokens, depth, text }: Tokens.Heading) {
      return `<h${depth} id="${headingId(text)}">${this.parser.parseInline(tokens)}</h${depth}>\n`;
    },
    code({ text, lang }: Tokens.Code) {
      const figure = renderCodeBlock(text, lang);
      return slots ? codeSlot(slots, figure) : figure;
    },
    table(this: Renderer, token: Tokens.Table) {
      return `<div class="tableWrap">${Renderer.prototype.table.call(this, token)}</div>\n`;
    },
  },
});

/** Converts only the Markdown body to HTML: no properties card and no sanitising. */
export function renderMarkdownBody(body: string, codeSlots: CodeSlots | null = null): string {
  headingId = createPreviewHeadingIds();
  slots = codeSlots;
  try {
    return converter.parse(wikilinksToMarkdownLinks(body), { async: false }) as string;
  } finally {
    slots = null;
  }
}

/**
 * The preview HTML of a note, not yet sanitised: the properties card for its frontmatter, then
 * its body with wikilinks as "#note-" links, heading ids, code figures and wrapped tables.
 * With `codeSlots`, each code figure is kept there and only a placeholder is written.
 */
export function renderPreviewHtml(content: string, codeSlots: CodeSlots | null = null): string {
  const { data, body } = parseFrontmatter(content);
  return renderPropertiesCard(data) + renderMarkdownBody(body, codeSlots);
}
