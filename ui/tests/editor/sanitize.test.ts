// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { renderNotePreview, renderPreviewHtml, sanitizePreviewHtml } from '../../src/workspace/preview';

function parse(html: string): HTMLElement {
  const host = document.createElement('div');
  host.innerHTML = html;
  return host;
}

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
});

