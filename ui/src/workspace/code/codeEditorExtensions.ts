// The code editor's configuration: the editing features, the language with its lint, the look.

import { autocompletion, closeBrackets } from '@codemirror/autocomplete';
import { history, indentWithTab } from '@codemirror/commands';
import { css } from '@codemirror/lang-css';
import { html } from '@codemirror/lang-html';
import { javascript } from '@codemirror/lang-javascript';
import { json } from '@codemirror/lang-json';
import { markdown } from '@codemirror/lang-markdown';
import { bracketMatching, foldGutter, HighlightStyle, indentOnInput, syntaxHighlighting } from '@codemirror/language';
import { linter, lintGutter } from '@codemirror/lint';
import { tags } from '@lezer/highlight';
import { highlightSelectionMatches } from '@codemirror/search';
import { EditorState, Prec, type Extension } from '@codemirror/state';
import {
  drawSelection,
  dropCursor,
  EditorView,
  highlightActiveLine,
  highlightActiveLineGutter,
  keymap,
  lineNumbers,
  rectangularSelection,
} from '@codemirror/view';
import { editingKeymap } from '../editor/markdownEditorExtensions';
import { markdownEditorLook, markdownHighlighting } from '../editor/markdownEditorTheme';
import type { CodeLanguage } from './codeLanguages';
import { errorCount, lintCode } from './codeLint';

export type CodeEditorTheme = 'dark' | 'light';

/** Everything that does not depend on the language, the theme or read-only. */
export function codeEditingFeatures(): Extension {
  return [
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightActiveLine(),
    history(),
    foldGutter(),
    drawSelection(),
    dropCursor(),
    EditorState.allowMultipleSelections.of(true),
    indentOnInput(),
    bracketMatching(),
    closeBrackets(),
    autocompletion(),
    rectangularSelection(),
    highlightSelectionMatches(),
    lintGutter(),
    keymap.of([...editingKeymap, indentWithTab]),
    codeHighlighting,
    markdownHighlighting,
    markdownEditorLook,
    // The code editor's smaller type and spacing win over the Markdown editor's look.
    Prec.high(codeEditorLook),
    EditorView.lineWrapping,
  ];
}

const mix = (share: number, a: string, b: string) => `color-mix(in srgb, var(${a}) ${share}%, var(${b}))`;

/** Code token colours from the theme variables, the same family as the preview's code blocks. */
const codeHighlighting = syntaxHighlighting(
  HighlightStyle.define([
    { tag: [tags.keyword, tags.tagName, tags.inserted], color: 'var(--primary-soft)', fontWeight: '600' },
    { tag: [tags.number, tags.string, tags.bool, tags.null, tags.regexp, tags.atom], color: mix(72, '--primary-soft', '--ink') },
    { tag: [tags.definition(tags.variableName), tags.function(tags.variableName), tags.className], color: 'var(--ink)', fontWeight: '650' },
    { tag: [tags.propertyName, tags.attributeName, tags.typeName], color: mix(78, '--ink', '--primary-soft') },
    { tag: [tags.meta, tags.link, tags.url], color: 'var(--primary-soft)' },
    { tag: [tags.deleted, tags.standard(tags.variableName)], color: mix(55, '--primary', '--ink') },
    { tag: tags.comment, color: 'var(--faint)', fontStyle: 'italic' },
    { tag: tags.invalid, color: 'var(--danger)' },
  ]),
);

const codeEditorLook = EditorView.theme({
  '.cm-scroller': { fontSize: '13.5px', lineHeight: '1.55' },
  '.cm-content': { padding: '12px 8px' },
});

function languageSupport(language: CodeLanguage): Extension {
  switch (language) {
    case 'typescript':
      return javascript({ typescript: true, jsx: true });
    case 'javascript':
      return javascript({ jsx: true });
    case 'json':
      return json();
    case 'html':
      return html();
    case 'css':
      return css();
    case 'markdown':
      return markdown();
    default:
      return [];
  }
}

/** The language support and its lint, which reports the error count after every run. */
export function codeLanguageExtensions(language: CodeLanguage, onLintChange: (errors: number) => void): Extension {
  return [
    languageSupport(language),
    linter((view) => {
      const diagnostics = lintCode(view.state.doc.toString(), language);
      onLintChange(errorCount(diagnostics));
      return diagnostics;
    }),
  ];
}

/** Whether the surroundings are dark, and whether the text can be edited. */
export function codeEditorMode(theme: CodeEditorTheme, readOnly: boolean): Extension {
  return [EditorView.theme({}, { dark: theme === 'dark' }), EditorView.editable.of(!readOnly), EditorState.readOnly.of(readOnly)];
}
