// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import {
  createPreviewRenderer,
  piecesHtml,
  renderPreviewHtml,
  sanitizePreviewHtml,
  showPieces,
  type PreviewPiece,
  type PreviewVault,
  type ShownPiece,
} from '../../src/workspace/preview';
import { createCodeSlots, fillCodeSlots } from '../../src/workspace/preview/codeSlots';

const NOTE = [
  '---',
  'title: Plan',
  'tags: [a, b]',
  '---',
  '# Plan',
  '',
  'Intro with a [reference link][ref] and a note[^1].',
  '',
  '## Tasks',
  '',
  '- [ ] first',
  '- [x] second',
  '',
  '```js',
  'const a = 1;',
  '',
  'const b = 2;',
  '```',
  '',
  '> [!tip] Tip',
  '> Body with ==mark==, [^2] and [the link][ref].',
  '',
  '$$',
  'x^2',
  '$$',
  '',
  '## Tasks',
  '',
  '| a | b |',
  '| - | - |',
  '| 1 | 2 |',
  '',
  '1. one',
  '',
  '2. two',
  '   - [ ] nested task',
  '',
  '[ref]: https://example.org "Example"',
  '',
  '[^1]: First note.',
  '[^2]: Second note, after [^1].',
  '',
  '<details>',
  '<summary>More</summary>',
  '',
  'Hidden *markdown* and ![[Other]].',
  '',
  '</details>',
  '',
  '- [ ] last task',
  '',
  'Last paragraph.',
  '',
].join('\n');

const VAULT: PreviewVault = {
  notePath: 'Plan.md',
  images: [],
  notes: [{ path: 'Other.md', title: 'Other', content: '# Other\n\nEmbedded text[^o].\n\n[^o]: Its own note.\n' }],
  servesFiles: false,
};

const replace = (from: string, to: string) => (text: string) => {
  if (!text.includes(from)) throw new Error(`the note holds no ${JSON.stringify(from)}`);
  return text.replace(from, to);
};

const EDITS: Array<[string, (text: string) => string]> = [
  ['a key inside a paragraph', replace('Intro with', 'Intro xwith')],
  ['a key inside a heading', replace('# Plan\n', '# Plans\n')],
  ['a deletion across blocks', replace('a note[^1].\n\n## Tasks\n\n- [ ] first', 'a no first')],
  ['a paragraph split in two', replace('a [reference', 'a\n\n[reference')],
  ['two list items joined into a tight list', replace('1. one\n\n2. two', '1. one\n2. two')],
  ['a key inside a code fence', replace('const a = 1;', 'const a = 12;')],
  ['a heading typed inside a code fence', replace('const a = 1;\n', 'const a = 1;\n\n## Not a heading\n\n')],
  ['an unclosed code fence', replace('## Tasks\n\n| a', '```\n## Tasks\n\n| a')],
  ['a key inside the frontmatter', replace('title: Plan', 'title: Plans')],
  ['the frontmatter left unclosed', replace('tags: [a, b]\n---\n', 'tags: [a, b]\n')],
  ['a footnote referred to before the others', replace('# Plan\n', '# Plan\n\nEarly[^2].\n')],
  ['a footnote definition removed', replace('[^1]: First note.\n', '')],
  ['a footnote definition added', replace('[^2]: Second', '[^3]: Third.\n[^2]: Second and [^3]')],
  ['a link definition changed', replace('https://example.org', 'https://example.com')],
  ['a link definition removed', replace('[ref]: https://example.org "Example"\n', '')],
  ['a task added above the others', replace('- [ ] first', '- [ ] zero\n- [ ] first')],
  ['a task ticked', replace('- [ ] first', '- [x] first')],
  ['a repeated heading added above', replace('# Plan\n', '# Plan\n\n## Tasks\n')],
  ['a math block left open', replace('$$\nx^2\n$$', '$$\nx^2')],
  ['the details element left open', replace('</details>\n', '')],
  ['a callout turned into a plain quote', replace('> [!tip] Tip', '> Tip')],
  ['an embed added', replace('Last paragraph.', 'Last ![[Other]] paragraph.')],
];

/** What the page shows for the text in one conversion and one sanitising. */
function wholeRendering(content: string, vault: PreviewVault): string {
  const slots = createCodeSlots();
  return fillCodeSlots(sanitizePreviewHtml(renderPreviewHtml(content, slots, vault)), slots);
}

const freshPieces = (content: string, vault = VAULT) => createPreviewRenderer().render(content, vault);

function showIn(host: HTMLElement, pieces: PreviewPiece[], shown: ShownPiece[] = []): ShownPiece[] {
  return showPieces(host, shown, pieces);
}

describe('the preview rendered block by block', () => {
  it.each([['the whole note', NOTE], ...EDITS.map(([name, edit]): [string, string] => [name, edit(NOTE)])])(
    '%s shows what one conversion and one sanitising show',
    (_name, content) => {
      expect(piecesHtml(freshPieces(content))).toBe(wholeRendering(content, VAULT));
    },
  );

  it.each(EDITS)('after %s, the kept blocks give what a fresh rendering gives, in the page too', (_name, edit) => {
    const renderer = createPreviewRenderer();
    const host = document.createElement('article');
    let shown = showIn(host, renderer.render(NOTE, VAULT));
    // There and back again, so blocks kept from both versions are used.
    for (const content of [edit(NOTE), NOTE, edit(NOTE)]) {
      const pieces = renderer.render(content, VAULT);
      expect(pieces).toEqual(freshPieces(content));
      shown = showIn(host, pieces, shown);
      const fresh = document.createElement('article');
      showIn(fresh, freshPieces(content));
      expect(host.innerHTML).toBe(fresh.innerHTML);
    }
  });

  it('numbers tasks, footnotes and repeated headings through the whole note after block edits', () => {
    const renderer = createPreviewRenderer();
    renderer.render(NOTE, VAULT);
    const edited = replace('# Plan\n', '# Plan\n\n## Tasks\n\n- [ ] zero\n\nEarly[^2].\n')(NOTE);
    const host = document.createElement('div');
    host.innerHTML = piecesHtml(renderer.render(edited, VAULT));
    expect([...host.querySelectorAll('input.taskBox')].map((box) => box.getAttribute('data-task'))).toEqual(['0', '1', '2', '3', '4']);
    expect([...host.querySelectorAll('h1, h2')].map((heading) => heading.id)).toEqual(['plan', 'tasks', 'tasks-1', 'tasks-2', 'other']);
    expect([...host.querySelectorAll('.footnoteRef a')].map((link) => link.textContent)).toEqual(['1', '2', '1', '3', '2']);
    expect([...host.querySelectorAll('.footnotes li')].map((item) => item.textContent?.replace(' ↩', ''))).toEqual([
      'Second note, after 2.',
      'First note.',
      'Its own note.',
    ]);
  });

  it('keeps the nodes of unchanged blocks and makes new ones only for the block typed in', () => {
    const renderer = createPreviewRenderer();
    const host = document.createElement('article');
    const before = showIn(host, renderer.render(NOTE, VAULT));
    const after = showIn(host, renderer.render(replace('Intro with', 'Intro xwith')(NOTE), VAULT), before);
    const kept = after.filter((piece) => before.includes(piece));
    expect(after.length).toBe(before.length);
    expect(kept.length).toBe(before.length - 1);
    expect(after.find((piece) => !before.includes(piece))?.html).toContain('Intro xwith');
  });

  it('re-parses only the footnote typed in: the list and the other footnotes keep their nodes', () => {
    const renderer = createPreviewRenderer();
    const host = document.createElement('article');
    let shown = showIn(host, renderer.render(NOTE, VAULT));
    const list = host.querySelector('.footnotes');
    const items = [...host.querySelectorAll('.footnotes li')];
    const edited = replace('[^2]: Second note', '[^2]: Second longer note')(NOTE);
    shown = showIn(host, renderer.render(edited, VAULT), shown);
    expect(host.querySelector('.footnotes')).toBe(list);
    const now = [...host.querySelectorAll('.footnotes li')];
    expect(now.map((item) => items.includes(item))).toEqual(items.map((item) => !item.textContent?.startsWith('Second')));
    const fresh = document.createElement('article');
    showIn(fresh, freshPieces(edited));
    expect(host.innerHTML).toBe(fresh.innerHTML);
  });

  it('puts a piece back whole when something on the page replaced one of its nodes', () => {
    const renderer = createPreviewRenderer();
    const host = document.createElement('article');
    const content = NOTE.replace('Last paragraph.', '<img src="gone.png" alt="gone">\n\nLast paragraph.');
    let shown = showIn(host, renderer.render(content, VAULT));
    const image = [...host.children].find((element) => element.localName === 'img');
    image?.replaceWith(document.createElement('span'));
    const edited = replace('Intro with', 'Intro xwith')(content);
    shown = showIn(host, renderer.render(edited, VAULT), shown);
    const fresh = document.createElement('article');
    showIn(fresh, freshPieces(edited));
    expect(image).toBeDefined();
    expect(host.innerHTML).toBe(fresh.innerHTML);
  });

  it('follows random small edits anywhere in a note of every construct, as a fresh rendering does', () => {
    // A fixed sequence of pseudo-random places and insertions or deletions, so a failure repeats.
    let seed = 7;
    const next = (below: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % below;
    };
    const SNIPPETS = ['x', '\n', '\n\n', '```', '$$', '- ', '> ', '#', '[^1]', '[ref]', '|', '<div>', '</div>', '    ', '=', '[^9]: n'];
    const renderer = createPreviewRenderer();
    let content = NOTE;
    renderer.render(content, VAULT);
    for (let edit = 0; edit < 60; edit += 1) {
      const at = next(content.length + 1);
      content =
        next(3) === 0
          ? content.slice(0, at) + content.slice(at + 1 + next(4))
          : content.slice(0, at) + SNIPPETS[next(SNIPPETS.length)] + content.slice(at);
      expect(renderer.render(content, VAULT)).toEqual(freshPieces(content));
    }
  }, 120_000);

  it('follows a note typed key by key, and a change in the note it embeds', () => {
    const renderer = createPreviewRenderer();
    const typed = 'Typed [^1] ==text== with [[Other]] and $x$.';
    let content = NOTE;
    for (let length = 1; length <= typed.length; length += 1) {
      content = NOTE.replace('Last paragraph.', `Last paragraph. ${typed.slice(0, length)}`);
      expect(renderer.render(content, VAULT)).toEqual(freshPieces(content));
    }
    const changed: PreviewVault = { ...VAULT, notes: [{ ...VAULT.notes[0], content: '# Other\n\nChanged text.\n' }] };
    const pieces = renderer.render(content, changed);
    expect(pieces).toEqual(freshPieces(content, changed));
    expect(piecesHtml(pieces)).toContain('Changed text.');
  }, 120_000);
});
