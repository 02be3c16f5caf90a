// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BacklinksPanel, OutgoingPanel, OutlinePanel, TagsPanel } from '../../src/workspace/inspector';
import { click, render } from './render';

let cleanup: (() => void) | undefined;
afterEach(() => cleanup?.());
const show = (element: Parameters<typeof render>[0]) => {
  const view = render(element);
  cleanup = view.unmount;
  return view.container;
};

const plan = { id: 'p', title: 'Product Plan', path: 'Docs/Product Plan.md', content: '', updatedAt: '' };

describe('inspector panels', () => {
  it('indents outline rows by depth, titles them with their line and forwards the choice', () => {
    const onChoose = vi.fn();
    const entries = [
      { depth: 1, label: 'Home', slug: 'home', line: 1 },
      { depth: 3, label: 'Deep', slug: 'deep', line: 7 },
    ];
    const container = show(<OutlinePanel entries={entries} onChoose={onChoose} />);
    const rows = [...container.querySelectorAll<HTMLButtonElement>('nav[aria-label="Document outline"] .outlineRow')];
    expect(rows.map((row) => [row.textContent, row.title, row.style.paddingLeft])).toEqual([
      ['Home', 'Line 1', '8px'],
      ['Deep', 'Line 7', '32px'],
    ]);
    click(rows[1]);
    expect(onChoose).toHaveBeenCalledWith(entries[1]);
  });

  it('shows backlinks as buttons titled with the path that select the note', () => {
    const onSelect = vi.fn();
    const container = show(<BacklinksPanel backlinks={[plan]} onSelect={onSelect} />);
    const pill = container.querySelector<HTMLButtonElement>('button.pill.pillButton')!;
    expect([pill.textContent, pill.title]).toEqual(['Product Plan', 'Docs/Product Plan.md']);
    click(pill);
    expect(onSelect).toHaveBeenCalledWith('p');
  });

  it('marks unresolved outgoing links', () => {
    const container = show(
      <OutgoingPanel
        links={[
          { target: 'Product Plan', unresolved: false },
          { target: 'wikilinks', unresolved: true },
        ]}
      />,
    );
    expect([...container.querySelectorAll('.pill')].map((pill) => [pill.className, pill.textContent, pill.getAttribute('title')])).toEqual([
      ['pill', 'Product Plan', null],
      ['pill pillWarn', 'wikilinks · ?', 'Unresolved — no note with this title'],
    ]);
  });

  it.each([
    [<OutlinePanel entries={[]} onChoose={() => {}} />, 'Outline', 'No headings in this note.'],
    [<BacklinksPanel backlinks={[]} onSelect={() => {}} />, 'Backlinks', 'No notes link here yet.'],
    [<OutgoingPanel links={[]} />, 'Outgoing', 'No outgoing links.'],
    [<TagsPanel tags={[]} />, 'Tags', 'No tags in this note.'],
  ])('an empty panel says so (%#)', (element, title, text) => {
    const container = show(element);
    expect(container.querySelector('.panel h2')?.textContent).toBe(title);
    expect(container.querySelector('.panelEmpty')?.textContent).toBe(text);
  });

  it('shows tags with their hash', () => {
    const container = show(<TagsPanel tags={['idea', 'a/b']} />);
    expect([...container.querySelectorAll('.tag')].map((tag) => tag.textContent)).toEqual(['#idea', '#a/b']);
  });
});
