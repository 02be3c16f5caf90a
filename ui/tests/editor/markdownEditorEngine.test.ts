// @vitest-environment jsdom
import { undo } from '@codemirror/commands';
import { afterEach, describe, expect, it } from 'vitest';
import { MarkdownEditorEngine } from '../../src/workspace/editor';

let engine: MarkdownEditorEngine | undefined;
afterEach(() => engine?.destroy());

function start(value: string, documentKey = 'a') {
  const changes: string[] = [];
  engine = new MarkdownEditorEngine(document.body.appendChild(document.createElement('div')), {
    value,
    documentKey,
    onChange: (text) => changes.push(text),
  });
  return { engine, view: engine.view, changes };
}

function type(view: MarkdownEditorEngine['view'], at: number, text: string) {
  view.dispatch({ changes: { from: at, insert: text }, userEvent: 'input.type' });
}

describe('Markdown editor engine', () => {
  it('reports every edit with the whole text but not the values it is given', () => {
    const { engine, view, changes } = start('one');
    type(view, 3, '!');
    engine.update('one!');
    engine.update('replaced');
    engine.update('other note', 'b');
    expect(changes).toEqual(['one!']);
    expect(view.state.doc.toString()).toBe('other note');
  });

  it('keeps one view across notes but never undoes into the previous note', () => {
    const { engine, view } = start('first note');
    type(view, 0, 'x');
    engine.update('second note', 'b');
    expect(engine.view).toBe(view);
    expect(undo(view)).toBe(false);
    expect(view.state.doc.toString()).toBe('second note');
  });

  it('a new value of the same note changes only its changed lines, so the cursor stays where the user was', () => {
    const { engine, view } = start('# Title typed\n\nFirst.\n\nSecond.\n');
    view.dispatch({ selection: { anchor: '# Title typed'.length } });
    engine.update('# Title typed\n\nFirst, edited outside.\n\nSecond.\nAppended.\n');
    expect(view.state.doc.toString()).toBe('# Title typed\n\nFirst, edited outside.\n\nSecond.\nAppended.\n');
    expect(view.state.selection.main.head).toBe('# Title typed'.length);

    engine.update('Inserted above.\n# Title typed\n\nFirst, edited outside.\n\nSecond.\nAppended.\n');
    expect(view.state.selection.main.head).toBe('Inserted above.\n# Title typed'.length);
  });

  it('replaces the text of the same note in one undoable change', () => {
    const { engine, view } = start('plain words');
    engine.update('# Formatted');
    expect(undo(view)).toBe(true);
    expect(view.state.doc.toString()).toBe('plain words');
  });

  it.each([
    [2, 2],
    [2.9, 2],
    [0, 1],
    [-5, 1],
    [99, 3],
    [Number.NaN, 1],
  ])('scrollToLine(%s) puts the cursor at the start of line %s', (requested, line) => {
    const { engine, view } = start('a\nbb\nccc');
    engine.scrollToLine(requested);
    expect(view.state.selection.main.head).toBe(view.state.doc.line(line).from);
  });

  it('applies a format as one change and reports it', () => {
    const { engine, view, changes } = start('word');
    view.dispatch({ selection: { anchor: 0, head: 4 } });
    engine.applyFormat('bold');
    expect(changes).toEqual(['**word**']);
    expect(undo(view)).toBe(true);
    expect(view.state.doc.toString()).toBe('word');
  });
});
