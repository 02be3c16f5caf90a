import { EditorSelection, EditorState } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { formatTransaction, MARKDOWN_FORMATS, type MarkdownFormat } from '../../src/workspace/editor/formats';

// Compact fixtures: «…» marks the selection, ‸ a cursor.
function stateOf(fixture: string): EditorState {
  const anchor = fixture.search(/[«‸]/);
  const doc = fixture.replace(/[«»‸]/g, '');
  const close = fixture.indexOf('»');
  const head = close < 0 ? anchor : close - 1;
  return EditorState.create({ doc, selection: EditorSelection.single(anchor, head) });
}

function show(state: EditorState): string {
  const { from, to } = state.selection.main;
  const doc = state.doc.toString();
  if (from === to) return `${doc.slice(0, from)}‸${doc.slice(from)}`;
  return `${doc.slice(0, from)}«${doc.slice(from, to)}»${doc.slice(to)}`;
}

function apply(fixture: string, format: MarkdownFormat): string {
  const state = stateOf(fixture);
  return show(state.update(formatTransaction(state, format)).state);
}

describe('applyFormat', () => {
  it.each<[MarkdownFormat, string, string]>([
    ['bulletList', '«one\n\nthree»', '«- one\n- Text\n- three»'],
    ['bulletList', 'o«ne\n\nth»ree', '- o«ne\n- Text\n- th»ree'],
    ['heading2', '# Ti‸tle', '## Ti‸tle'],
    ['heading1', '###   Deep‸', '# Deep‸'],
    ['heading1', '‸', '# Text‸'],
    ['heading1', '#‸', '# Text‸'],
    ['heading2', 'a\n‸b\nc', 'a\n## ‸b\nc'],
    ['quote', '> ‸a', '> > ‸a'],
    ['numberedList', 'a«b\nc»d', '1. a«b\n1. c»d'],
    ['taskList', '‸todo', '- [ ] ‸todo'],
    ['bold', 'a‸b', 'a**«strong text»**b'],
    ['bold', 'a «word» b', 'a **«word»** b'],
    ['italic', '‸', '_«emphasis»_'],
    ['inlineCode', 'x‸', 'x`«code»`'],
    ['link', '«site»', '[«site»](url)'],
    ['link', '‸', '[«link text»](url)'],
    ['codeBlock', '‸', '```ts\n«code»\n```'],
    ['codeBlock', '«a\nb»', '```ts\n«a\nb»\n```'],
  ])('%s turns %j into %j', (format, before, after) => {
    expect(apply(before, format)).toBe(after);
  });

  it('applies a whole line-prefix format as one undoable change', () => {
    const state = stateOf('«a\nb\nc»');
    const transaction = state.update(formatTransaction(state, 'bulletList'));
    expect(transaction.changes.invert(state.doc).apply(transaction.state.doc).toString()).toBe('a\nb\nc');
  });

  it('lists the eleven toolbar formats in toolbar order with their labels', () => {
    expect(MARKDOWN_FORMATS.map((format) => `${format.id}:${format.label}`)).toEqual([
      'bold:Bold',
      'italic:Italic',
      'heading1:Heading 1',
      'heading2:Heading 2',
      'link:Link',
      'inlineCode:Inline code',
      'codeBlock:Code block',
      'quote:Quote',
      'bulletList:Bullet list',
      'numberedList:Numbered list',
      'taskList:Task list',
    ]);
  });
});
