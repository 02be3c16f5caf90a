// @vitest-environment jsdom
import { EditorView } from '@codemirror/view';
import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Note } from '../../src/graph';
import { EditorSession, NoteEditorPanel, NoteTopBar, type EditorMode, type EditorWorkspace } from '../../src/workspace/editor';
import { NoteInspectorPanels } from '../../src/workspace/inspector';
import { SETTLE_QUIET_MS } from '../../src/workspace/useSettledValue';
import { click, render } from './render';

const note = (title: string, content: string): Note => ({ id: title, title, path: `${title}.md`, content, updatedAt: '' });

/** A workspace holding notes in memory, as the store does in browser mode. */
class FakeWorkspace implements EditorWorkspace {
  private state = {
    notes: [note('Home', '# Home\n\nOpen [[Plan]] or [[Missing]]\n'), note('Plan', '# Plan\n\n## Steps\n\nBack to [[Home]]\n')],
    prefs: { editorMode: 'edit' as EditorMode },
    renaming: false,
    activeNoteId: 'Home',
  };
  private readonly listeners = new Set<() => void>();
  notesOps = { commitRename: vi.fn(), cancelRename: vi.fn() };
  startRename = vi.fn();
  deleteActiveNote = vi.fn();
  getState = () => this.state;
  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
  activeNote = () => this.state.notes.find((n) => n.id === this.state.activeNoteId) ?? null;
  selectNote = (id: string) => this.set({ activeNoteId: id });
  setEditorMode = (editorMode: EditorMode) => this.set({ prefs: { editorMode } });
  replaceActiveContent = (content: string) =>
    this.set({ notes: this.state.notes.map((n) => (n.id === this.state.activeNoteId ? { ...n, content } : n)) });
  private set(patch: Partial<FakeWorkspace['state']>) {
    act(() => {
      this.state = { ...this.state, ...patch };
      this.listeners.forEach((listener) => listener());
    });
  }
}

let cleanup: (() => void) | undefined;
afterEach(() => cleanup?.());

function mount() {
  const workspace = new FakeWorkspace();
  const session = new EditorSession();
  const view = render(
    <>
      <NoteTopBar workspace={workspace} session={session} />
      <NoteEditorPanel workspace={workspace} session={session} />
      <NoteInspectorPanels workspace={workspace} session={session} />
    </>,
  );
  cleanup = view.unmount;
  const find = (selector: string) => view.container.querySelector<HTMLElement>(selector);
  return { workspace, session, find };
}

describe('editor bound to the workspace', () => {
  it('types into the active note and shows its inspector panels once the typing pauses', () => {
    vi.useFakeTimers();
    try {
      const { workspace, find } = mount();
      const view = EditorView.findFromDOM(find('.cm-editor')!)!;
      act(() => {
        view.dispatch({ changes: { from: view.state.doc.length, insert: '#idea' }, userEvent: 'input.type' });
      });
      expect(workspace.activeNote()?.content).toMatch(/#idea$/);
      expect(find('.tag')).toBeNull();
      act(() => void vi.advanceTimersByTime(SETTLE_QUIET_MS - 1));
      act(() => {
        view.dispatch({ changes: { from: view.state.doc.length, insert: ' #more' }, userEvent: 'input.type' });
      });
      act(() => void vi.advanceTimersByTime(SETTLE_QUIET_MS - 1));
      expect(find('.tag')).toBeNull();
      act(() => void vi.advanceTimersByTime(1));
      expect([...document.querySelectorAll('.tag')].map((tag) => tag.textContent)).toEqual(['#idea', '#more']);
      expect([...document.querySelectorAll('.pill')].map((pill) => pill.textContent)).toEqual(['Plan', 'Plan', 'Missing · ?']);
    } finally {
      vi.useRealTimers();
    }
  });

  it("shows another note's panels as soon as it is chosen", () => {
    const { workspace } = mount();
    workspace.selectNote('Plan');
    expect([...document.querySelectorAll('.outlineRow')].map((row) => row.textContent)).toEqual(['Plan', 'Steps']);
    expect([...document.querySelectorAll('.pill')].map((pill) => pill.textContent)).toEqual(['Home', 'Home']);
  });

  it('opens a wikilink target from the preview and ignores an unresolved one', () => {
    const { workspace, find } = mount();
    click(find('button[title="Preview"]'));
    expect(workspace.getState().prefs.editorMode).toBe('preview');
    const [, missing] = document.querySelectorAll('article.preview a');
    click(missing);
    expect(workspace.activeNote()?.title).toBe('Home');
    click(document.querySelector('article.preview a'));
    expect(workspace.activeNote()?.title).toBe('Plan');
    expect(find('h1')?.textContent).toBe('Plan');
  });

  it('brings back the Markdown editor when another note is chosen', () => {
    const { workspace, find } = mount();
    click(find('button[title="Open code editor"]'));
    expect(find('.cm-editor')).toBeNull();
    click(find('button.pillButton'));
    expect(workspace.activeNote()?.title).toBe('Plan');
    expect(find('.cm-editor')).not.toBeNull();
    expect(find('button[title="Open code editor"]')).not.toBeNull();
  });
});
