import { history } from '@codemirror/commands';
import { Compartment, EditorState, Transaction, type Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { formatTransaction, type MarkdownFormat } from './formats';
import { lineChanges } from './lineChanges';
import { clampLineNumber } from './lineTarget';
import { externalValue, markdownEditorExtensions } from './markdownEditorExtensions';

/** The operations the Markdown editor offers its owner. */
export interface MarkdownEditorHandle {
  applyFormat(format: MarkdownFormat): void;
  focus(): void;
  scrollToLine(line: number): void;
}

export interface MarkdownEditorEngineOptions {
  value: string;
  /** Identity of the document shown, such as the note id. */
  documentKey?: unknown;
  onChange: (text: string) => void;
  extensions?: Extension;
}

const SCROLL_MARGIN_PX = 48;

/**
 * One CodeMirror view for Markdown, created once and given new text as the owner's value
 * changes. Loading another document keeps the view but starts a fresh undo history, so that
 * undo can never bring one note's text into another.
 */
export class MarkdownEditorEngine implements MarkdownEditorHandle {
  readonly view: EditorView;
  private readonly historySlot = new Compartment();
  private readonly extraSlot = new Compartment();
  private documentKey: unknown;
  // The text last loaded or reported, so an unchanged value is recognised without a copy.
  private knownText: string;

  constructor(parent: Element, private readonly options: MarkdownEditorEngineOptions) {
    this.documentKey = options.documentKey;
    this.knownText = options.value;
    const setup = {
      historySlot: this.historySlot,
      extraSlot: this.extraSlot,
      onDocChanged: (text: string) => {
        this.knownText = text;
        this.options.onChange(text);
      },
    };
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        doc: options.value,
        extensions: markdownEditorExtensions(setup, options.extensions ?? []),
      }),
    });
  }

  /** Shows the owner's value: a new document when the key changed, else the changed lines only. */
  update(value: string, documentKey: unknown = this.documentKey): void {
    if (documentKey !== this.documentKey) {
      this.documentKey = documentKey;
      this.loadDocument(value);
    } else if (value !== this.knownText && value !== this.view.state.doc.toString()) {
      this.knownText = value;
      this.view.dispatch({
        changes: lineChanges(this.view.state.doc.toString(), value),
        annotations: externalValue.of(true),
      });
    }
  }

  /** Replaces the extra extensions (the paste handler and the like). */
  setExtensions(extensions: Extension): void {
    this.view.dispatch({ effects: this.extraSlot.reconfigure(extensions) });
  }

  applyFormat(format: MarkdownFormat): void {
    this.view.dispatch(formatTransaction(this.view.state, format));
    this.view.focus();
  }

  focus(): void {
    this.view.focus();
  }

  scrollToLine(line: number): void {
    const target = this.view.state.doc.line(clampLineNumber(line, this.view.state.doc.lines));
    this.view.dispatch({
      selection: { anchor: target.from },
      effects: EditorView.scrollIntoView(target.from, { y: 'start', yMargin: SCROLL_MARGIN_PX }),
    });
    this.view.focus();
  }

  destroy(): void {
    this.view.destroy();
  }

  private loadDocument(value: string): void {
    this.knownText = value;
    const current = this.view.state.doc;
    const changes = value === current.toString() ? [] : [{ from: 0, to: current.length, insert: value }];
    // Dropping the history field and adding it back in a second step empties it.
    this.view.dispatch({
      changes,
      selection: { anchor: 0 },
      effects: [this.historySlot.reconfigure([]), EditorView.scrollIntoView(0, { y: 'start' })],
      annotations: [externalValue.of(true), Transaction.addToHistory.of(false)],
    });
    this.view.dispatch({ effects: this.historySlot.reconfigure(history()) });
  }
}
