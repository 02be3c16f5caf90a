// @vitest-environment jsdom
import { EditorView } from '@codemirror/view';
import { act, Profiler } from 'react';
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
  // How many times each part was rendered (committed) since the last reset.
  const renders = { topBar: 0, editor: 0, inspector: 0 };
  const count = (id: string) => void (renders[id as keyof typeof renders] += 1);
  const view = render(
    <>
      <Profiler id="topBar" onRender={count}>
        <NoteTopBar workspace={workspace} session={session} />
      </Profiler>
      <Profiler id="editor" onRender={count}>
        <NoteEditorPanel workspace={workspace} session={session} />
      </Profiler>
      <Profiler id="inspector" onRender={count}>
        <NoteInspectorPanels workspace={workspace} session={session} />
      </Profiler>
    </>,
  );
  cleanup = view.unmount;
  const find = (selector: string) => view.container.querySelector<HTMLElement>(selector);
  const editor = () => EditorView.findFromDOM(find('.cm-editor')!)!;
  const type = (text: string) => {
    for (const key of text) {
      act(() => {
        const view = editor();
        view.dispatch({ changes: { from: view.state.doc.length, insert: key }, userEvent: 'input.type' });
      });
    }
  };
  const resetRenders = () => Object.assign(renders, { topBar: 0, editor: 0, inspector: 0 });
  resetRenders();
  return { workspace, session, find, editor, type, renders, resetRenders };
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

  it('keeps every key of a burst in the note without rendering the panels, which follow once the typing pauses', () => {
    vi.useFakeTimers();
    try {
      const { workspace, editor, type, renders, resetRenders } = mount();
      const typed = ' and a burst of keys #burst';
      type(typed);
      expect(workspace.activeNote()?.content).toBe(`# Home\n\nOpen [[Plan]] or [[Missing]]\n${typed}`);
      expect(editor().state.doc.toString()).toBe(workspace.activeNote()?.content);
      expect(renders).toEqual({ topBar: 0, editor: 0, inspector: 0 });
      expect(document.querySelector('.tag')).toBeNull();
      act(() => void vi.advanceTimersByTime(SETTLE_QUIET_MS));
      expect(renders).toEqual({ topBar: 0, editor: 0, inspector: 1 });
      expect([...document.querySelectorAll('.tag')].map((tag) => tag.textContent)).toEqual(['#burst']);
      resetRenders();
      type('!');
      expect(renders).toEqual({ topBar: 0, editor: 0, inspector: 0 });
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows a text from elsewhere in the editor, also one it showed before the last keys', () => {
    const { workspace, editor, type } = mount();
    const given = workspace.activeNote()!.content;
    type('ab');
    // Undone from elsewhere: the text the editor was given when the note opened.
    act(() => workspace.replaceActiveContent(given));
    expect(editor().state.doc.toString()).toBe(given);
    type('a');
    const afterA = workspace.activeNote()!.content;
    type('b');
    // A change that is not a key (a format, a merge) puts back the text of one key ago.
    act(() => workspace.replaceActiveContent(afterA));
    expect(editor().state.doc.toString()).toBe(afterA);
    type('c');
    expect(workspace.activeNote()?.content).toBe(`${afterA}c`);
    act(() => workspace.replaceActiveContent('# Replaced\n'));
    expect(editor().state.doc.toString()).toBe('# Replaced\n');
  });

  it('renders the preview again for each key typed into the source drawer', () => {
    const { workspace, session, type, find } = mount();
    act(() => session.toggleTools());
    click(find('button[title="Preview"]'));
    type(' drawer');
    expect(workspace.activeNote()?.content).toMatch(/ drawer$/);
    expect(find('article.preview')?.textContent).toContain('drawer');
  });
});
