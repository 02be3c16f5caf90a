// @vitest-environment jsdom
import { undo } from '@codemirror/commands';
import { forceLinting } from '@codemirror/lint';
import { allowRangeMeasurement } from '../support/jsdomLayout';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CodeEditorEngine } from '../../src/workspace/code/CodeEditorEngine';

allowRangeMeasurement();

let engine: CodeEditorEngine | undefined;
afterEach(() => engine?.destroy());

function start(value: string, language: 'json' | 'javascript' = 'json') {
  const changes: string[] = [];
  const lintCounts: number[] = [];
  engine = new CodeEditorEngine(document.body.appendChild(document.createElement('div')), {
    value,
    language,
    theme: 'dark',
    readOnly: false,
    onChange: (text) => changes.push(text),
    onLintChange: (errors) => lintCounts.push(errors),
  });
  return { engine, view: engine.view, changes, lintCounts };
}

describe('code editor engine', () => {
  it('replaces the text with a new value in one change that one undo takes back', () => {
    const { engine, view, changes } = start('{"a":1}');
    engine.setValue('{ "a": 1 }\n');
    expect(view.state.doc.toString()).toBe('{ "a": 1 }\n');
    expect(changes).toEqual([]);
    undo(view);
    expect(view.state.doc.toString()).toBe('{"a":1}');
    expect(changes).toEqual(['{"a":1}']);
  });

  it('reports every edit with the whole text', () => {
    const { view, changes } = start('ab');
    view.dispatch({ changes: { from: 1, insert: 'x' }, userEvent: 'input.type' });
    expect(changes).toEqual(['axb']);
  });

  it('counts lint errors for the language and keeps the text when the language changes', async () => {
    vi.useFakeTimers();
    try {
      const { engine, view, lintCounts } = start('{"a": 1,}');
      forceLinting(view);
      await vi.runAllTimersAsync();
      expect(lintCounts.at(-1)).toBe(1);
      engine.configure({ language: 'javascript', theme: 'light', readOnly: true });
      forceLinting(view);
      await vi.runAllTimersAsync();
      expect(lintCounts.at(-1)).toBe(0);
      expect(view.state.doc.toString()).toBe('{"a": 1,}');
      expect(view.state.readOnly).toBe(true);
    } finally {
      vi.useRealTimers();
    }
  });
});
