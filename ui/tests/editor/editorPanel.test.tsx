// @vitest-environment jsdom
import { createRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EditorPanel, type EditorPanelProps, type MarkdownEditorHandle } from '../../src/workspace/editor';
import { buttonTitles, click, render } from './render';

const home = { id: 'home', content: '# Home\n\nOpen [[Product Plan]] or https://example.com\n' };
let cleanup: (() => void) | undefined;
afterEach(() => cleanup?.());

function panel(overrides: Partial<EditorPanelProps> = {}) {
  const props: EditorPanelProps = {
    note: home,
    mode: 'edit',
    kind: 'markdown',
    toolsShown: false,
    onChangeContent: vi.fn(),
    onOpenNote: vi.fn(),
    onFormat: vi.fn(),
    editorRef: createRef<MarkdownEditorHandle>(),
    previewRef: createRef<HTMLElement>(),
    suppressPastePrompt: false,
    ...overrides,
  };
  const view = render(<EditorPanel {...props} />);
  cleanup = view.unmount;
  return { props, ...view, rerender: (next: Partial<EditorPanelProps>) => view.rerender(<EditorPanel {...props} {...next} />) };
}

describe('editor panel', () => {
  it('shows the empty state without a note', () => {
    const { container } = panel({ note: null });
    expect(container.querySelector('.editorEmpty')?.textContent).toBe(
      'No note selectedOpen a vault, index a repo, or create a note to start.',
    );
  });

  it('shows the code editor surface for the code kind in edit mode', () => {
    const { container } = panel({ kind: 'code', codeEditor: <div className="codeSurface" /> });
    expect(container.querySelector('.codeSurface')).not.toBeNull();
    expect(container.querySelector('.cm-editor')).toBeNull();
  });

  it('edits Markdown with the toolbar above when tools are shown, and keeps the editor across notes', () => {
    const { container, rerender } = panel({ toolsShown: true });
    expect(container.querySelector('[role=toolbar]')?.getAttribute('aria-label')).toBe('Markdown formatting tools');
    expect(buttonTitles(container.querySelector('.markdownToolbar')!)).toHaveLength(11);
    const editor = container.querySelector('.editorHost .cm-editor');
    expect(editor?.textContent).toContain('# Home');
    rerender({ toolsShown: false, note: { id: 'plan', content: '# Product Plan\n' } });
    expect(container.querySelector('.markdownToolbar')).toBeNull();
    expect(container.querySelector('.editorHost .cm-editor')).toBe(editor);
    expect(editor?.textContent).toContain('# Product Plan');
  });

  it('runs a toolbar click through onFormat', () => {
    const { container, props } = panel({ toolsShown: true });
    click(container.querySelector('button[title="Heading 2"]'));
    expect(props.onFormat).toHaveBeenCalledWith('heading2');
  });

  it('renders the preview, with the source drawer when tools are shown', () => {
    const plain = panel({ mode: 'preview' });
    expect(plain.container.querySelector('article.preview h1')?.id).toBe('home');
    expect(plain.container.querySelector('.cm-editor')).toBeNull();
    plain.rerender({ toolsShown: true });
    expect(plain.container.querySelector('.previewSourceDrawer .cm-editor')).not.toBeNull();
  });

  it('opens wikilinks as notes and web links outside the app', () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const { container, props } = panel({ mode: 'preview' });
    const [wikilink, web] = container.querySelectorAll('article a');
    click(wikilink);
    click(web);
    expect(props.onOpenNote).toHaveBeenCalledWith('Product Plan');
    expect(open).toHaveBeenCalledWith('https://example.com', '_blank', 'noopener,noreferrer');
    expect(window.location.hash).toBe('');
  });
});
