// The decision a paste into the Markdown editor goes through, free of the editor.

import { formatPlainTextAsMarkdown, looksLikePlainText } from './plainText';

export const PASTE_PROMPT_TEXT = 'Pasted text looks unformatted. Format it as Markdown?\n\nOK = format · Cancel = paste as-is';

/** True when the paste should stop and ask before anything is inserted. */
export function shouldAskOnPaste(clipboardText: string, suppressed: boolean): boolean {
  return !suppressed && clipboardText !== '' && looksLikePlainText(clipboardText);
}

/** The text a paste inserts once the question is answered. */
export function pastedText(clipboardText: string, format: boolean): string {
  return format ? formatPlainTextAsMarkdown(clipboardText).trimEnd() : clipboardText;
}
