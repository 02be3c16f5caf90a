// @vitest-environment jsdom
import { history, undo } from '@codemirror/commands';
import { markdown } from '@codemirror/lang-markdown';
import { EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { allowRangeMeasurement } from '../support/jsdomLayout';
import { afterEach, describe, expect, it } from 'vitest';
import { pasteHandler } from '../../src/workspace/paste/pasteHandler';

allowRangeMeasurement();

const PROSE = `Meeting notes from Monday\n\n${'The team agreed to ship the beta at the end of the month and write the launch post. '.repeat(2).trim()}`;

let view: EditorView | undefined;
afterEach(() => view?.destroy());

function setUp(doc: string, suppressed = false) {
  const questions: { text: string; answer: (yes: boolean) => void }[] = [];
  view = new EditorView({
    parent: document.body.appendChild(document.createElement('div')),
    state: EditorState.create({
      doc,
      selection: { anchor: doc.length },
      extensions: [
        markdown(),
        history(),
        pasteHandler({
          isSuppressed: () => suppressed,
          confirm: (text) => new Promise<boolean>((resolve) => questions.push({ text, answer: resolve })),
        }),
      ],
    }),
  });
  return { view, questions };
}

/** Fires a paste with the text on the editor's content, as the clipboard would. */
function paste(target: EditorView, text: string): boolean {
  const event = new Event('paste', { bubbles: true, cancelable: true }) as Event & { clipboardData: unknown };
  event.clipboardData = { getData: (type: string) => (type === 'text/plain' ? text : '') };
  target.contentDOM.dispatchEvent(event);
  return event.defaultPrevented;
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('paste handler', () => {
  it('inserts nothing until the answer, then the formatted text as its own undo step', async () => {
    const { view, questions } = setUp('Intro\n');
    expect(paste(view, PROSE)).toBe(true);
    expect(questions.map((q) => q.text)).toEqual(['Pasted text looks unformatted. Format it as Markdown?\n\nOK = format · Cancel = paste as-is']);
    expect(view.state.doc.toString()).toBe('Intro\n');
    questions[0].answer(true);
    await settle();
    const formatted = `Intro\n# Meeting notes from Monday\n\n${PROSE.split('\n\n')[1]}`;
    expect(view.state.doc.toString()).toBe(formatted);
    expect(view.state.selection.main.head).toBe(formatted.length);
    undo(view);
    expect(view.state.doc.toString()).toBe(`Intro\n${PROSE}`);
    undo(view);
    expect(view.state.doc.toString()).toBe('Intro\n');
  });

  it('replaces the selection with the text as it was on Cancel', async () => {
    const { view, questions } = setUp('keep REPLACE keep');
    view.dispatch({ selection: { anchor: 5, head: 12 } });
    paste(view, PROSE);
    questions[0].answer(false);
    await settle();
    expect(view.state.doc.toString()).toBe(`keep ${PROSE} keep`);
  });

  it.each([
    ['suppressed', PROSE, true],
    ['a Markdown list', '- first item of the list here\n- second item of the list here', false],
    ['a short line', 'only a few words', false],
    ['nothing', '', false],
  ])('leaves %s to the ordinary paste', (_name, text, suppressed) => {
    const { view, questions } = setUp('x', suppressed as boolean);
    paste(view, text as string);
    expect(questions).toEqual([]);
  });
});
