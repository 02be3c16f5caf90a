import { autocompletion, closeBrackets, closeBracketsKeymap, completionKeymap } from '@codemirror/autocomplete';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { markdown } from '@codemirror/lang-markdown';
import {
  bracketMatching,
  defaultHighlightStyle,
  foldGutter,
  foldKeymap,
  indentOnInput,
  syntaxHighlighting,
} from '@codemirror/language';
import { lintKeymap } from '@codemirror/lint';
import { highlightSelectionMatches, searchKeymap } from '@codemirror/search';
import { Annotation, Compartment, EditorState, type Extension } from '@codemirror/state';
import {
  crosshairCursor,
  drawSelection,
  dropCursor,
  EditorView,
  highlightActiveLine,
  highlightActiveLineGutter,
  highlightSpecialChars,
  keymap,
  lineNumbers,
  rectangularSelection,
} from '@codemirror/view';
import { markdownEditorLook, markdownHighlighting } from './markdownEditorTheme';

/** Marks a transaction that loads the owner's value, which must not echo back as an edit. */
export const externalValue = Annotation.define<boolean>();

/** The key bindings every editor shares: bracket closing, editing, search, undo, folding, completion. */
export const editingKeymap = [
  ...closeBracketsKeymap,
  ...defaultKeymap,
  ...searchKeymap,
  ...historyKeymap,
  ...foldKeymap,
  ...completionKeymap,
];

/**
 * The editor's standard feature set. The undo history sits in its own compartment so that the
 * owner can start a fresh history when another note is loaded into the same view.
 */
function standardFeatures(historySlot: Compartment): Extension {
  return [
    lineNumbers(),
    highlightActiveLineGutter(),
    highlightSpecialChars(),
    historySlot.of(history()),
    foldGutter(),
    drawSelection(),
    dropCursor(),
    EditorState.allowMultipleSelections.of(true),
    indentOnInput(),
    syntaxHighlighting(defaultHighlightStyle, { fallback: true }),
    bracketMatching(),
    closeBrackets(),
    autocompletion(),
    rectangularSelection(),
    crosshairCursor(),
    highlightActiveLine(),
    highlightSelectionMatches(),
    keymap.of([...editingKeymap, ...lintKeymap]),
  ];
}

export interface MarkdownEditorSetup {
  historySlot: Compartment;
  /** Extra behaviour from other features, such as the paste handler. */
  extraSlot: Compartment;
  onDocChanged: (text: string) => void;
}

/** Every extension of the Markdown editor. */
export function markdownEditorExtensions(setup: MarkdownEditorSetup, extra: Extension): Extension {
  return [
    // Markdown's own keys (list continuation, markup-aware Backspace) come before the defaults.
    markdown({ addKeymap: true, completeHTMLTags: true, pasteURLAsLink: true }),
    standardFeatures(setup.historySlot),
    keymap.of([indentWithTab]),
    markdownHighlighting,
    markdownEditorLook,
    EditorView.lineWrapping,
    setup.extraSlot.of(extra),
    EditorView.updateListener.of((update) => {
      if (update.docChanged && !update.transactions.some((tr) => tr.annotation(externalValue))) {
        setup.onDocChanged(update.state.doc.toString());
      }
    }),
  ];
}
