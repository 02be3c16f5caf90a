// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { EditorSession, type EditorMode, type MarkdownEditorHandle } from '../../src/workspace/editor';

function setup(mode: EditorMode, articleHtml = '') {
  const timers: { callback: () => void; delayMs: number }[] = [];
  const session = new EditorSession((callback, delayMs) => timers.push({ callback, delayMs }));
  const editor: MarkdownEditorHandle = { applyFormat: vi.fn(), focus: vi.fn(), scrollToLine: vi.fn() };
  const article = document.createElement('article');
  article.innerHTML = articleHtml;
  article.scrollTo = vi.fn() as unknown as typeof article.scrollTo;
  session.attachMarkdownEditor(editor);
  session.attachPreview(article);
  const access = { mode, setMode: vi.fn() };
  return { session, editor, article, access, timers };
}

describe('outline navigation', () => {
  it('scrolls the rendered heading with the entry slug to the top in preview', () => {
    const { session, editor, article, access } = setup('preview', '<h2 id="intro">Intro</h2><h2 id="intro-1">Intro</h2>');
    session.navigateOutline({ slug: 'intro-1', line: 9 }, access);
    expect(article.scrollTo).toHaveBeenCalledWith({ top: 0, behavior: 'smooth' });
    expect(access.setMode).not.toHaveBeenCalled();
    expect(editor.scrollToLine).not.toHaveBeenCalled();
  });

  it('falls back to edit mode and the editor line 40 ms later when the preview lacks the heading', () => {
    const { session, editor, access, timers } = setup('preview', '<h2 id="other">Other</h2>');
    session.navigateOutline({ slug: 'intro', line: 9 }, access);
    expect(access.setMode).toHaveBeenCalledWith('edit');
    expect(editor.scrollToLine).not.toHaveBeenCalled();
    expect(timers.map((timer) => timer.delayMs)).toEqual([40]);
    timers[0].callback();
    expect(editor.scrollToLine).toHaveBeenCalledWith(9);
  });

  it('scrolls the Markdown editor in edit mode and does nothing while the code editor shows', () => {
    const { session, editor, access } = setup('edit');
    session.navigateOutline({ slug: 'intro', line: 4 }, access);
    expect(editor.scrollToLine).toHaveBeenCalledWith(4);
    session.setKind('code');
    session.navigateOutline({ slug: 'intro', line: 5 }, access);
    expect(editor.scrollToLine).toHaveBeenCalledTimes(1);
  });
});

describe('editor session', () => {
  it('returns to the Markdown editor when the note changes or Preview is chosen, and tells listeners', () => {
    const session = new EditorSession();
    const seen: string[] = [];
    session.subscribe(() => seen.push(session.getState().kind));
    session.noteShown('a');
    session.setKind('code');
    session.noteShown('a');
    session.noteShown('b');
    session.setKind('code');
    session.modeChosen('edit');
    session.modeChosen('preview');
    expect(seen).toEqual(['code', 'markdown', 'code', 'markdown']);
  });

  it('runs toolbar formats on the Markdown editor that is showing', () => {
    const { session, editor } = setup('edit');
    const drawer: MarkdownEditorHandle = { applyFormat: vi.fn(), focus: vi.fn(), scrollToLine: vi.fn() };
    session.attachMarkdownEditor(null);
    session.attachMarkdownEditor(drawer);
    session.applyFormat('bold');
    expect(drawer.applyFormat).toHaveBeenCalledWith('bold');
    expect(editor.applyFormat).not.toHaveBeenCalled();
  });
});
