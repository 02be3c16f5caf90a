import type { EditorState, TransactionSpec } from '@codemirror/state';

/** The formats of the Markdown toolbar, in toolbar order. */
export const MARKDOWN_FORMATS = [
  { id: 'bold', label: 'Bold' },
  { id: 'italic', label: 'Italic' },
  { id: 'heading1', label: 'Heading 1' },
  { id: 'heading2', label: 'Heading 2' },
  { id: 'link', label: 'Link' },
  { id: 'inlineCode', label: 'Inline code' },
  { id: 'codeBlock', label: 'Code block' },
  { id: 'quote', label: 'Quote' },
  { id: 'bulletList', label: 'Bullet list' },
  { id: 'numberedList', label: 'Numbered list' },
  { id: 'taskList', label: 'Task list' },
] as const;

export type MarkdownFormat = (typeof MARKDOWN_FORMATS)[number]['id'];

type FormatRule =
  | { kind: 'prefix'; prefix: string; replacesHeading: boolean }
  | { kind: 'wrap'; open: string; close: string; placeholder: string };

const prefix = (text: string, replacesHeading = false): FormatRule => ({ kind: 'prefix', prefix: text, replacesHeading });
const wrap = (open: string, close: string, placeholder: string): FormatRule => ({ kind: 'wrap', open, close, placeholder });

const RULES: Record<MarkdownFormat, FormatRule> = {
  heading1: prefix('# ', true),
  heading2: prefix('## ', true),
  quote: prefix('> '),
  bulletList: prefix('- '),
  numberedList: prefix('1. '),
  taskList: prefix('- [ ] '),
  codeBlock: wrap('```ts\n', '\n```', 'code'),
  link: wrap('[', '](url)', 'link text'),
  inlineCode: wrap('`', '`', 'code'),
  italic: wrap('_', '_', 'emphasis'),
  bold: wrap('**', '**', 'strong text'),
};

const HEADING_MARKS = /^#{1,6}\s*/;
const EMPTY_LINE_TEXT = 'Text';

/**
 * The one transaction that applies a format to the main selection: a line prefix on every
 * line the selection touches, or a wrap around the selected text with the inner text selected.
 */
export function formatTransaction(state: EditorState, format: MarkdownFormat): TransactionSpec {
  const rule = RULES[format];
  const { from, to } = state.selection.main;
  return rule.kind === 'wrap' ? wrapSelection(state, from, to, rule) : prefixLines(state, from, to, rule);
}

function wrapSelection(
  state: EditorState,
  from: number,
  to: number,
  rule: Extract<FormatRule, { kind: 'wrap' }>,
): TransactionSpec {
  const inner = from === to ? rule.placeholder : state.sliceDoc(from, to);
  const innerStart = from + rule.open.length;
  return {
    changes: { from, to, insert: rule.open + inner + rule.close },
    selection: { anchor: innerStart, head: innerStart + inner.length },
    userEvent: 'input.format',
  };
}

function prefixLines(
  state: EditorState,
  from: number,
  to: number,
  rule: Extract<FormatRule, { kind: 'prefix' }>,
): TransactionSpec {
  const changes = [];
  const last = state.doc.lineAt(to).number;
  for (let number = state.doc.lineAt(from).number; number <= last; number += 1) {
    const line = state.doc.line(number);
    // Heading formats replace existing heading marks; other prefixes stack when applied twice.
    const marks = rule.replacesHeading ? (HEADING_MARKS.exec(line.text)?.[0].length ?? 0) : 0;
    const filler = line.text.length === marks ? EMPTY_LINE_TEXT : '';
    changes.push({ from: line.from, to: line.from + marks, insert: rule.prefix + filler });
  }
  // The selection moves past an inserted prefix, and a selection that starts at a line's
  // start takes in that line's prefix, so whole selected lines stay selected.
  const changeSet = state.changes(changes);
  const main = state.selection.main;
  const start = changeSet.mapPos(main.from, main.empty ? 1 : -1);
  const end = changeSet.mapPos(main.to, 1);
  const forward = main.anchor <= main.head;
  return {
    changes: changeSet,
    selection: forward ? { anchor: start, head: end } : { anchor: end, head: start },
    userEvent: 'input.format',
  };
}
