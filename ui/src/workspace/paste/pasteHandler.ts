import { isolateHistory } from '@codemirror/commands';
import type { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { PASTE_PROMPT_TEXT, pastedText, shouldAskOnPaste } from './pastePrompt';

export interface PasteHandlerOptions {
  /** Read at every paste: the window-long "don't ask on paste" flag. */
  isSuppressed: () => boolean;
  /** The yes/no question; the desktop shell answers it asynchronously. */
  confirm: (text: string) => Promise<boolean> | boolean;
}

/**
 * Asks before pasting unformatted prose into the Markdown editor. Place it after the Markdown
 * language support, whose own rule (an address pasted over a selection becomes a link) runs first.
 */
export function pasteHandler(options: PasteHandlerOptions): Extension {
  return EditorView.domEventHandlers({
    paste(event, view) {
      const text = event.clipboardData?.getData('text/plain') ?? '';
      if (!shouldAskOnPaste(text, options.isSuppressed())) return false;
      // Nothing is inserted until the question is answered.
      event.preventDefault();
      void askThenInsert(view, text, options.confirm);
      return true;
    },
  });
}

async function askThenInsert(view: EditorView, text: string, confirm: PasteHandlerOptions['confirm']): Promise<void> {
  let format = false;
  try {
    format = (await confirm(PASTE_PROMPT_TEXT)) === true;
  } catch {
    // A question that could not be asked pastes the text as it was: the paste is never lost.
  }
  if (!view.dom.isConnected) return;
  const { from, to } = view.state.selection.main;
  view.dispatch({
    changes: { from, to, insert: text },
    selection: { anchor: from + text.length },
    scrollIntoView: true,
    userEvent: 'input.paste',
  });
  const formatted = pastedText(text, format);
  if (formatted === text) return;
  // The format is its own undo step, so one undo brings back the text as it was pasted.
  view.dispatch({
    changes: { from, to: from + text.length, insert: formatted },
    selection: { anchor: from + formatted.length },
    scrollIntoView: true,
    userEvent: 'input.paste',
    annotations: isolateHistory.of('before'),
  });
}
