import { Annotation, Compartment, EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import type { CodeLanguage } from './codeLanguages';
import { codeEditingFeatures, codeEditorMode, codeLanguageExtensions, type CodeEditorTheme } from './codeEditorExtensions';

export interface CodeEditorSettings {
  language: CodeLanguage;
  theme: CodeEditorTheme;
  readOnly: boolean;
}

export interface CodeEditorEngineOptions extends CodeEditorSettings {
  value: string;
  onChange: (text: string) => void;
  onLintChange: (errors: number) => void;
}

/** Marks a change that loads the owner's value, which must not echo back as an edit. */
const ownerValue = Annotation.define<boolean>();

/**
 * One CodeMirror view for code. A new language, theme or read-only setting reconfigures the
 * view in place, which keeps the text and its undo history.
 */
export class CodeEditorEngine {
  readonly view: EditorView;
  private readonly languageSlot = new Compartment();
  private readonly modeSlot = new Compartment();
  private settings: CodeEditorSettings;

  constructor(parent: Element, private readonly options: CodeEditorEngineOptions) {
    this.settings = { language: options.language, theme: options.theme, readOnly: options.readOnly };
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        doc: options.value,
        extensions: [
          codeEditingFeatures(),
          this.languageSlot.of(codeLanguageExtensions(options.language, options.onLintChange)),
          this.modeSlot.of(codeEditorMode(options.theme, options.readOnly)),
          EditorView.updateListener.of((update) => {
            if (update.docChanged && !update.transactions.some((tr) => tr.annotation(ownerValue))) {
              options.onChange(update.state.doc.toString());
            }
          }),
        ],
      }),
    });
  }

  /** Shows the owner's value as one change, which undo can take back like any edit. */
  setValue(value: string): void {
    if (value === this.view.state.doc.toString()) return;
    this.view.dispatch({ changes: { from: 0, to: this.view.state.doc.length, insert: value }, annotations: ownerValue.of(true) });
  }

  configure(settings: CodeEditorSettings): void {
    const before = this.settings;
    this.settings = settings;
    const effects = [];
    if (settings.language !== before.language) {
      effects.push(this.languageSlot.reconfigure(codeLanguageExtensions(settings.language, this.options.onLintChange)));
    }
    if (settings.theme !== before.theme || settings.readOnly !== before.readOnly) {
      effects.push(this.modeSlot.reconfigure(codeEditorMode(settings.theme, settings.readOnly)));
    }
    if (effects.length > 0) this.view.dispatch({ effects });
  }

  destroy(): void {
    this.view.destroy();
  }
}
