// @vitest-environment jsdom
import { act } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { TopBar, type TopBarProps } from '../../src/workspace/editor';
import { buttonTitles, click, render } from './render';

function props(overrides: Partial<TopBarProps> = {}): TopBarProps {
  return {
    note: { path: 'Projects/Plan.md', title: 'Plan' },
    renaming: false,
    onStartRename: vi.fn(),
    onCommitRename: vi.fn(),
    onCancelRename: vi.fn(),
    onDelete: vi.fn(),
    kind: 'markdown',
    onToggleCodeEditor: vi.fn(),
    toolsShown: false,
    onToggleTools: vi.fn(),
    mode: 'edit',
    onChooseMode: vi.fn(),
    ...overrides,
  };
}

describe('top bar', () => {
  it('shows the note path, title and enabled actions', () => {
    const { container } = render(<TopBar {...props({ toolsShown: true })} />);
    expect(container.querySelector('.eyebrow')?.textContent).toBe('Projects/Plan.md');
    expect(container.querySelector('h1')?.textContent).toBe('Plan');
    expect(buttonTitles(container)).toEqual([
      'Rename note',
      'Delete note',
      'Open code editor',
      'Hide Markdown tools (on)',
      'Edit',
      'Preview',
    ]);
    expect(container.querySelector('[role=tablist]')?.getAttribute('aria-label')).toBe('Editor mode');
    expect(container.querySelector('[aria-selected=true]')?.textContent).toBe('Edit');
  });

  it('disables every action without a note, and the tools toggle in the code editor', () => {
    const empty = render(<TopBar {...props({ note: null })} />);
    expect(empty.container.querySelector('.eyebrow')?.textContent).toBe('No note selected');
    expect(empty.container.querySelector('h1')?.textContent).toBe('Open a vault or create a note');
    expect(buttonTitles(empty.container).slice(0, 4)).toEqual([
      'Rename note (off)',
      'Delete note (off)',
      'Open code editor (off)',
      'Show Markdown tools (off)',
    ]);
    const code = render(<TopBar {...props({ kind: 'code' })} />);
    expect(buttonTitles(code.container).slice(2, 4)).toEqual(['Back to Markdown editor (on)', 'Show Markdown tools (off)']);
  });

  it('forwards the actions and the chosen mode', () => {
    const handlers = props();
    const { container } = render(<TopBar {...handlers} />);
    for (const button of container.querySelectorAll('button')) click(button);
    expect(handlers.onStartRename).toHaveBeenCalledOnce();
    expect(handlers.onDelete).toHaveBeenCalledOnce();
    expect(handlers.onToggleCodeEditor).toHaveBeenCalledOnce();
    expect(handlers.onToggleTools).toHaveBeenCalledOnce();
    expect(vi.mocked(handlers.onChooseMode).mock.calls).toEqual([['edit'], ['preview']]);
  });
});

describe('rename field', () => {
  function renameField(overrides: Partial<TopBarProps> = {}) {
    const handlers = props({ renaming: true, ...overrides });
    const { container } = render(<TopBar {...handlers} />);
    const input = container.querySelector<HTMLInputElement>('input.renameInput')!;
    return { handlers, input };
  }
  const key = (input: HTMLInputElement, name: string) =>
    act(() => {
      input.dispatchEvent(new KeyboardEvent('keydown', { key: name, bubbles: true }));
    });

  it('replaces the title with a focused field holding it', () => {
    const { input } = renameField();
    expect(input.value).toBe('Plan');
    expect(document.activeElement).toBe(input);
  });

  it('commits once on Enter even though closing the field blurs it', () => {
    const { handlers, input } = renameField();
    input.value = 'New plan';
    key(input, 'Enter');
    act(() => input.blur());
    expect(vi.mocked(handlers.onCommitRename).mock.calls).toEqual([['New plan']]);
  });

  it('commits when the field loses focus, and Escape cancels without committing', () => {
    const blurred = renameField();
    act(() => blurred.input.blur());
    expect(blurred.handlers.onCommitRename).toHaveBeenCalledWith('Plan');
    const escaped = renameField();
    key(escaped.input, 'Escape');
    act(() => escaped.input.blur());
    expect(escaped.handlers.onCancelRename).toHaveBeenCalledOnce();
    expect(escaped.handlers.onCommitRename).not.toHaveBeenCalled();
  });
});
