// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { renderNotePreview, renderPreviewHtml, sanitizePreviewHtml, type PreviewVault } from '../../src/workspace/preview';
import { typesetMath } from '../../src/workspace/preview/enhancements';

function parse(html: string): HTMLElement {
  const host = document.createElement('div');
  host.innerHTML = html;
  return host;
}

/** Anything in the element that could run script or leave the app. */
function dangers(host: Element): string[] {
  const found: string[] = [];
  for (const element of [host, ...host.querySelectorAll('*')]) {
    if (/^(script|iframe|object|embed|form|foreignobject)$/i.test(element.nodeName)) found.push(element.nodeName);
    for (const attribute of element.attributes) {
      if (attribute.name.startsWith('on')) found.push(`${element.nodeName} ${attribute.name}`);
      if (/^\s*(javascript|vbscript|data:text)/i.test(attribute.value)) found.push(`${element.nodeName} ${attribute.name}=${attribute.value}`);
    }
  }
  return found;
}

const VAULT: PreviewVault = { notePath: 'n.md', images: ['evil.svg'], notes: [{ path: 'e.md', title: 'E', content: '<img src=x onerror="window.ran=1">' }], servesFiles: true };

describe('preview sanitiser', () => {
  it('removes scripts, handlers, script addresses, frames and forms from a note', () => {
    const host = parse(
      renderNotePreview(
        [
          '<script>window.ran = 1</script>',
          '<img src="x" onerror="window.ran = 1">',
          '[click](javascript:window.ran=1)',
          '<a href="JaVaScRiPt:window.ran=1">mixed</a>',
          '<iframe srcdoc="<script>parent.ran=1</script>"></iframe>',
          '<svg onload="window.ran=1"><circle r="1"/></svg>',
          '<form action="https://example.com"><input name="q"><button>go</button></form>',
        ].join('\n\n'),
      ),
    );
    expect(host.querySelector('script, iframe, form')).toBeNull();
    const attributes = [...host.querySelectorAll('*')].flatMap((element) => [...element.attributes]);
    expect(attributes.filter((attribute) => attribute.name.startsWith('on'))).toEqual([]);
    expect(attributes.filter((attribute) => /javascript:/i.test(attribute.value))).toEqual([]);
    expect(host.querySelector('img')?.getAttribute('src')).toBe('x');
  });

  it('keeps the markup a note produces, heading ids included', () => {
    const html = renderNotePreview('---\na: 1\n---\n# Links\n\n## Title\n\n| x |\n| - |\n| 1 |\n\n```js\nlet a\n```\n\n[[Home]]\n');
    const host = parse(html);
    expect([...host.querySelectorAll('h1, h2')].map((heading) => heading.id)).toEqual(['links', 'title']);
    expect(host.querySelector('details.frontmatterCard summary')?.textContent).toBe('Properties');
    expect(host.querySelector('.tableWrap table')).not.toBeNull();
    expect(host.querySelector('figure.codeBlock')?.getAttribute('data-language')).toBe('js');
    expect(host.querySelector('a')?.getAttribute('href')).toBe('#note-Home');
  });

  it('drops an id on raw HTML that could shadow a document property', () => {
    expect(parse(sanitizePreviewHtml('<div id="cookie">x</div>')).querySelector('div')?.hasAttribute('id')).toBe(false);
  });

  it('shows the same as sanitising the whole rendering, with code kept out of the sanitiser', () => {
    const content = [
      '# Code',
      '```js\nconst a = "<b>" < 1;\n```',
      '<div>raw <span onclick="x()">html</span>',
      '',
      '- item\n\n  ```\n  nested </pre> code\n  ```',
      '> ```py\n> print(1)\n> ```',
      'text <style>',
      '```\nafter style\n```',
      '<pre data-code-slot="0-0"></pre>',
    ].join('\n\n');
    const normalise = (html: string) => parse(html).innerHTML;
    expect(normalise(renderNotePreview(content))).toBe(normalise(sanitizePreviewHtml(renderPreviewHtml(content))));
  });

  it.each([
    ['a callout title', '> [!note] <img src=x onerror="window.ran=1"> <a href="javascript:alert(1)">t</a>\n> body'],
    ['a callout type', '> [!note" onclick="x] t'],
    ['a footnote', 'ref[^1]\n\n[^1]: <script>window.ran=1</script><a href="javascript:x">x</a>'],
    ['a footnote label', 'ref[^"><script>x</script>]\n\n[^"><script>x</script>]: t'],
    ['an SVG image with script', '![[evil.svg]]\n\n<svg><script>window.ran=1</script><a xlink:href="javascript:x"><text>t</text></a></svg>'],
    ['an image address', '![a](javascript:alert(1)) ![b](<velloran://vault/x.png" onerror="x>)'],
    ['a highlight', '==<img src=x onerror=alert(1)>=='],
    ['a Mermaid label', '```mermaid\ngraph TD; A["<img src=x onerror=alert(1)>"]-->B\n```'],
    ['an embedded note', '![[E]]'],
    ['a task item', '- [ ] <input onfocus=alert(1) autofocus>'],
  ])('keeps script out of %s', (_case, content) => {
    expect(dangers(parse(renderNotePreview(content, VAULT)))).toEqual([]);
  });

  it('keeps vault addresses on images only', () => {
    const host = parse(sanitizePreviewHtml('<img src="velloran://vault/a.png"><a href="velloran://vault/a.png">x</a><img src="velloran://app/index.html">'));
    expect([...host.querySelectorAll('img')].map((img) => img.getAttribute('src'))).toEqual(['velloran://vault/a.png', null]);
    expect(host.querySelector('a')?.hasAttribute('href')).toBe(false);
  });

  it('typesets math without letting its commands link or run anything', async () => {
    const host = parse(renderNotePreview('$\\href{javascript:alert(1)}{x}$ $\\url{javascript:x}$ $$\\htmlData{onclick=x}{y}$$ $<img src=x onerror=alert(1)>$'));
    document.body.append(host);
    await typesetMath(host);
    expect(host.querySelectorAll('.katex').length).toBeGreaterThan(0);
    expect(dangers(host)).toEqual([]);
    host.remove();
  });
});
