import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { EditorView } from '@codemirror/view';
import { tags } from '@lezer/highlight';

/** Markdown token colours, taken from the theme variables so every theme applies. */
export const markdownHighlighting = syntaxHighlighting(
  HighlightStyle.define([
    { tag: tags.heading, color: 'var(--editor-heading)', fontWeight: '700' },
    { tag: tags.strong, color: 'var(--ink)', fontWeight: '700' },
    { tag: tags.emphasis, color: 'var(--muted)', fontStyle: 'italic' },
    { tag: [tags.link, tags.url], color: 'var(--teal)' },
    { tag: tags.monospace, color: 'var(--code)' },
  ]),
);

/** The editor's look: transparent, monospaced, coloured from the theme variables. */
export const markdownEditorLook = EditorView.theme({
  '&': { height: '100%', backgroundColor: 'transparent', color: 'var(--ink)' },
  '&.cm-focused': { outline: 'none' },
  // Sized by the editor, never by its lines: a key changes the text and the content's height,
  // and without the containment every key lays the whole window out again around the editor
  // (most of a key's time in WebKitGTK beyond the editor's own, on a long note). The completion
  // list and the panels sit beside the scroller, so they are not clipped by it.
  '.cm-scroller': { fontFamily: 'var(--font-mono)', fontSize: '14px', lineHeight: '1.65', contain: 'strict' },
  '.cm-content': { padding: '18px 22px', caretColor: 'var(--blue)' },
  '.cm-cursor, .cm-dropCursor': { borderLeftColor: 'var(--blue)' },
  '&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection':
    { backgroundColor: 'var(--selection)' },
  '.cm-gutters': {
    backgroundColor: 'transparent',
    borderRight: '1px solid var(--border)',
    color: 'var(--faint)',
  },
  '.cm-activeLine, .cm-activeLineGutter': { backgroundColor: 'var(--active-line)' },
});
