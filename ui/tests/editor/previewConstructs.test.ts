// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { parseCalloutHead, renderNotePreview, setTaskChecked, taskLines, type PreviewVault } from '../../src/workspace/preview';

function parse(html: string): HTMLElement {
  const host = document.createElement('div');
  host.innerHTML = html;
  return host;
}

describe('callout heads', () => {
  it.each([
    ['[!note]', { name: 'note', type: 'note', title: 'Note', fold: 'none' }],
    ['[!WARNING] Mind the gap', { name: 'warning', type: 'warning', title: 'Mind the gap', fold: 'none' }],
    ['[!caution]- Folded', { name: 'caution', type: 'warning', title: 'Folded', fold: 'closed' }],
    ['[!faq]+', { name: 'faq', type: 'question', title: 'Faq', fold: 'open' }],
    ['[!unheard-of] Custom', { name: 'unheard-of', type: 'note', title: 'Custom', fold: 'none' }],
    ['[!tldr]', { name: 'tldr', type: 'abstract', title: 'Tldr', fold: 'none' }],
  ])('%j', (line, expected) => {
    expect(parseCalloutHead(line)).toEqual(expected);
  });

  it.each(['[note] no bang', '[!] empty', 'text [!note]', '[!no te]'])('%j is no callout', (line) => {
    expect(parseCalloutHead(line)).toBeNull();
  });
});

describe('rendered constructs', () => {
  it('renders a callout with its type, title, body and fold', () => {
    const host = parse(renderNotePreview('> [!tip]- **Bold** title\n> Body *text*\n\n> plain quote\n'));
    const callout = host.querySelector('details.callout');
    expect(callout?.getAttribute('data-callout')).toBe('tip');
    expect(callout?.hasAttribute('open')).toBe(false);
    expect(callout?.querySelector('summary strong')?.textContent).toBe('Bold');
    expect(callout?.querySelector('.calloutBody em')?.textContent).toBe('text');
    expect(host.querySelector('blockquote')?.textContent?.trim()).toBe('plain quote');
  });

  it('renders highlights, and leaves prose with spaced equals signs alone', () => {
    const host = parse(renderNotePreview('a ==marked **bold**== b\n\nx == y == z\n'));
    expect(host.querySelector('mark')?.innerHTML).toBe('marked <strong>bold</strong>');
    expect(host.querySelectorAll('mark').length).toBe(1);
  });

  it('numbers footnotes by first reference and links both ways', () => {
    const host = parse(renderNotePreview('One[^b] two[^a] again[^b] none[^zz].\n\n[^a]: First *def*\n[^b]: Second\n'));
    expect([...host.querySelectorAll('.footnoteRef a')].map((a) => [a.textContent, a.getAttribute('href'), a.id])).toEqual([
      ['1', '#fn:1', 'fnref:1'],
      ['2', '#fn:2', 'fnref:2'],
      ['1', '#fn:1', 'fnref:1:2'],
    ]);
    expect([...host.querySelectorAll('.footnotes li')].map((li) => [li.id, li.textContent?.replace(' ↩', '')])).toEqual([
      ['fn:1', 'Second'],
      ['fn:2', 'First def'],
    ]);
    expect(host.textContent).toContain('none[^zz]');
  });

  it('writes math and diagram sources as escaped text for their libraries', () => {
    const host = parse(renderNotePreview('Euler $e^{i\\pi}+1=0$ costs $5 and $10.\n\n$$\n\\frac{a}{b}\n$$\n\n```mermaid\ngraph TD; A-->B\n```\n'));
    expect([...host.querySelectorAll('.math')].map((m) => [m.getAttribute('data-math'), m.textContent])).toEqual([
      ['inline', 'e^{i\\pi}+1=0'],
      ['block', '\\frac{a}{b}'],
    ]);
    expect(host.querySelector('.diagram')?.textContent).toBe('graph TD; A-->B');
  });

  it('numbers the task boxes of the note, but not those of an embedded note', () => {
    const vault: PreviewVault = { notePath: 'n.md', images: [], notes: [{ path: 'o.md', title: 'Other', content: '- [ ] inner' }], servesFiles: true };
    const host = parse(renderNotePreview('- [ ] one\n- [x] two\n\n![[Other]]\n', vault));
    expect([...host.querySelectorAll('input[data-task]')].map((box) => [box.getAttribute('data-task'), (box as HTMLInputElement).checked])).toEqual([
      ['0', false],
      ['1', true],
    ]);
    expect(host.querySelector('.noteEmbed input')?.hasAttribute('disabled')).toBe(true);
  });

  it('shows vault images through the app scheme, placeholders otherwise', () => {
    const vault: PreviewVault = { notePath: 'notes/n.md', images: ['attachments/pic.png'], notes: [], servesFiles: true };
    const content = '![A pic](attachments/pic.png) ![[pic.png|200]] ![[gone.png]] ![x](../../out.png)';
    const host = parse(renderNotePreview(content, vault));
    expect([...host.querySelectorAll('img')].map((img) => [img.getAttribute('src'), img.getAttribute('width'), img.getAttribute('decoding')])).toEqual([
      ['velloran://vault/attachments/pic.png', null, 'async'],
      ['velloran://vault/attachments/pic.png', '200', 'async'],
    ]);
    expect([...host.querySelectorAll('.imagePlaceholder')].map((p) => p.textContent)).toEqual(['Missing image: gone.png', 'x']);
    const browser = parse(renderNotePreview(content, { ...vault, servesFiles: false }));
    expect(browser.querySelector('img')).toBeNull();
    expect(browser.querySelector('.imagePlaceholder')?.textContent).toBe('A pic');
  });

  it('embeds a note or a section, and stops an embed that would repeat itself', () => {
    const notes = [
      { path: 'a.md', title: 'A', content: 'A says ![[B]]' },
      { path: 'b.md', title: 'B', content: '# One\nfirst\n## Deeper\nkept\n# Two\nsecond ![[A]]' },
    ];
    const host = parse(renderNotePreview('![[B#One]]\n\n![[A]]', { notePath: 'a.md', images: [], notes, servesFiles: false }));
    const frames = host.querySelectorAll(':scope > .noteEmbed, :scope > p > .noteEmbed');
    expect(frames[0]?.querySelector('.noteEmbedTitle a')?.getAttribute('href')).toBe('#note-B');
    expect(frames[0]?.textContent).toContain('kept');
    expect(frames[0]?.textContent).not.toContain('second');
    expect(host.textContent).toContain('"A" is not embedded again: it would embed itself.');
  });
});

describe('ticking a task', () => {
  const note = '---\ntags:\n- [ ] not a task\n---\n- [ ] one\n```\n- [ ] code\n```\n> - [x] quoted\n  1. [ ] numbered\n';
  it('finds the task lines outside properties and code', () => {
    expect(taskLines(note)).toEqual([4, 8, 9]);
  });
  it.each([
    [0, true, '- [x] one'],
    [1, false, '> - [ ] quoted'],
    [2, true, '  1. [x] numbered'],
  ])('item %i set to %s changes only its line', (index, checked, line) => {
    const changed = setTaskChecked(note, index, checked)!;
    const before = note.split('\n');
    const after = changed.split('\n');
    const differing = after.map((text, at) => (text === before[at] ? null : text)).filter((text) => text !== null);
    expect(differing).toEqual([line]);
  });
  it('changes nothing for an item that is no longer there', () => {
    expect(setTaskChecked(note, 3, true)).toBeNull();
  });
});
