import { describe, expect, it } from 'vitest';
import { extractOutline } from '../../src/graph';
import { renderPreviewHtml } from '../../src/workspace/preview';

const fence = (info: string, code: string) => `\`\`\`${info}\n${code}\n\`\`\`\n`;

function figure(html: string) {
  const match = /<figure class="codeBlock" data-language="([^"]*)"><figcaption><span>([^<]*)<\/span><\/figcaption><pre><code class="([^"]*)">([\s\S]*)<\/code><\/pre><\/figure>/.exec(html);
  if (!match) throw new Error(`no code figure in ${html}`);
  const [, dataLanguage, caption, codeClass, code] = match;
  return { dataLanguage, caption, codeClass, code };
}

describe('code blocks', () => {
  it('labels "JS extra words" as js and highlights it as JavaScript', () => {
    const block = figure(renderPreviewHtml(fence('JS extra words', 'const answer = 42;')));
    expect(block).toMatchObject({ dataLanguage: 'js', caption: 'js', codeClass: 'hljs language-js' });
    expect(block.code).toContain('<span class="hljs-keyword">const</span>');
    expect(block.code).toContain('<span class="hljs-number">42</span>');
  });

  it.each([
    ['', 'def greet(name):\n    return f"hi {name}"', 'text'],
    ['klingon', 'SELECT id, name FROM users WHERE id = 1;', 'klingon'],
  ])('a block with info %j is labelled %j and highlighted by detection', (info, code, label) => {
    const block = figure(renderPreviewHtml(fence(info, code)));
    expect(block).toMatchObject({ dataLanguage: label, caption: label, codeClass: `hljs language-${label}` });
    expect(block.code).toMatch(/<span class="hljs-/);
  });

  it.each([
    ['py', 'def f(): pass', 'hljs-keyword'],
    ['c++', 'int main() { return 0; }', 'hljs-type'],
    ['svg', '<svg width="1"></svg>', 'hljs-tag'],
    ['ps1', 'Get-ChildItem -Path C:\\', 'hljs-built_in'],
  ])('the alias %j picks its language', (info, code, tokenClass) => {
    const block = figure(renderPreviewHtml(fence(info, code)));
    expect(block.caption).toBe(info);
    expect(block.code).toContain(tokenClass);
  });

  it('keeps plain text unhighlighted and escaped', () => {
    const block = figure(renderPreviewHtml(fence('text', 'if (a < b && c > "d") {}')));
    expect(block.code).toBe('if (a &lt; b &amp;&amp; c &gt; &quot;d&quot;) {}');
  });

  it('reduces the label to language characters, so nothing in it needs more than escaping', () => {
    const block = figure(renderPreviewHtml(fence('c#"><img', 'x')));
    expect(block.caption).toBe('c#img');
    expect(block.dataLanguage).toBe('c#img');
  });

  it('renders an indented code block as a "text" figure too', () => {
    expect(figure(renderPreviewHtml('para\n\n    indented code\n')).caption).toBe('text');
  });
});

describe('heading ids', () => {
  const headingIds = (html: string) => [...html.matchAll(/<h\d id="([^"]*)">/g)].map((match) => match[1]);

  it('numbers repeats and falls back to "section"', () => {
    const html = renderPreviewHtml('## Intro\n\n## Intro\n\n# !!!\n\n# !!!\n\n# C#\n\n## Hello <em>there</em>\n');
    expect(headingIds(html)).toEqual(['intro', 'intro-1', 'section', 'section-1', 'c', 'hello-there']);
  });

  it('starts the count afresh on every rendering', () => {
    const once = renderPreviewHtml('# A\n\n# A\n');
    expect(headingIds(renderPreviewHtml('# A\n\n# A\n'))).toEqual(headingIds(once));
  });

  it('gives each heading the slug of its outline entry', () => {
    const content = '---\ntitle: x\n---\n# Plan\n\n## Steps\n\n```\n# not a heading\n```\n\n## Steps\n### Über Café\n';
    const slugs = extractOutline(content).map((entry) => entry.slug);
    expect(headingIds(renderPreviewHtml(content))).toEqual(slugs);
  });
});

describe('properties card', () => {
  it('shows the frontmatter as a closed card before the body, escaped and formatted', () => {
    const html = renderPreviewHtml('---\ntitle: "<b>A & B</b>"\nn: 1.50\ntags:\n  - a\n  - \'b\'\n"bad": 1\n---\n# Body\n');
    expect(html).toBe(
      '<details class="frontmatterCard" aria-label="Note properties"><summary>Properties</summary><dl>' +
        '<div class="frontmatterRow"><dt>title</dt><dd>&lt;b&gt;A &amp; B&lt;/b&gt;</dd></div>' +
        '<div class="frontmatterRow"><dt>n</dt><dd>1.5</dd></div>' +
        '<div class="frontmatterRow"><dt>tags</dt><dd>a, b</dd></div>' +
        '</dl></details>\n<h1 id="body">Body</h1>\n',
    );
  });

  it.each([
    ['no block', '# Body\n'],
    ['a block without keys', '---\n# only a comment\n---\n# Body\n'],
  ])('is left out for %s', (_case, content) => {
    expect(renderPreviewHtml(content)).toBe('<h1 id="body">Body</h1>\n');
  });
});

describe('body', () => {
  it('wraps tables so they scroll sideways', () => {
    const html = renderPreviewHtml('| a | b |\n| --- | --- |\n| 1 | 2 |\n');
    expect(html).toMatch(/^<div class="tableWrap"><table>\n<thead>[\s\S]*<\/table>\n<\/div>\n$/);
  });

  it.each([
    ['Open [[Product Plan]]', '<p>Open <a href="#note-Product%20Plan">Product Plan</a></p>\n'],
    ['[[Product Plan#Goals|the plan]]', '<p><a href="#note-Product%20Plan">the plan</a></p>\n'],
    ['one\ntwo', '<p>one\ntwo</p>\n'],
    ['~~gone~~ https://example.com', '<p><del>gone</del> <a href="https://example.com">https://example.com</a></p>\n'],
    ['- [x] done', '<ul>\n<li><input type="checkbox" class="taskBox" data-task="0" checked=""> done</li>\n</ul>\n'],
  ])('renders %j', (markdown, html) => {
    expect(renderPreviewHtml(markdown)).toBe(html);
  });
});
