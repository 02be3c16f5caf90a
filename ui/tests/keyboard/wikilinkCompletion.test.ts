// @vitest-environment jsdom
import { autocompletion, completionStatus, CompletionContext, currentCompletions, startCompletion, type Completion } from '@codemirror/autocomplete';
import { EditorSelection, EditorState } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { afterEach, describe, expect, it } from 'vitest';
import type { Note } from '../../src/graph';
import { wikilinkCompletionSource, wikilinkTargetAt, type LinkingWorkspace } from '../../src/workspace/linking/editorLinking';
import { finishLink, headingCompletions, titleCompletions, wikilinkQueryAt } from '../../src/workspace/linking/wikilinkCompletion';

function note(path: string, content = ''): Note {
  const title = path.replace(/^.*\//, '').replace(/\.md$/, '');
  return { id: path, title, path, content, updatedAt: '2024-05-01T10:00:00.000Z' };
}

const NOTES = [
  note('Kickoff.md', '# Kickoff\n\n## Goals\n\n## Risks and issues\n\n```\n## not a heading\n```\n'),
  note('work/Kick review.md'),
  note('Backlog.md'),
];

const workspace: LinkingWorkspace = {
  getState: () => ({ notes: NOTES }),
  recentNoteIds: () => ['work/Kick review.md'],
  openLinkTarget: () => {},
};

let view: EditorView | undefined;
afterEach(() => view?.destroy());

/** Runs the source at the cursor (marked "|") and applies the option labelled `label`. */
function complete(textWithCursor: string, label?: string) {
  const pos = textWithCursor.indexOf('|');
  const doc = textWithCursor.replace('|', '');
  view = new EditorView({ state: EditorState.create({ doc, selection: EditorSelection.cursor(pos) }), parent: document.body });
  const result = wikilinkCompletionSource(workspace)(new CompletionContext(view.state, pos, false));
  if (!result || label === undefined) return { result, text: doc };
  const option = result.options.find((o) => o.label === label) as Completion;
  (option.apply as (v: EditorView, c: Completion, from: number, to: number) => void)(view, option, result.from, pos);
  const state = view.state;
  return { result, text: state.doc.toString(), cursor: state.selection.main.head };
}

describe('[[ completion', () => {
  it.each([
    ['plain text', 'see Kick', null],
    ['closed link', 'see [[Kick]] more', null],
    ['title', 'see [[Kic', { kind: 'title', query: 'Kic', start: 6 }],
    ['empty title', 'see [[', { kind: 'title', query: '', start: 6 }],
    ['heading', 'see [[Kickoff#Go', { kind: 'heading', title: 'Kickoff', query: 'Go', start: 14 }],
    ['alias part', 'see [[Kickoff|al', null],
  ])('finds the open link in %s', (_name, before, expected) => {
    expect(wikilinkQueryAt(before)).toEqual(expected);
  });

  it('offers titles with the switcher ranking, recent notes first among equals', () => {
    expect(titleCompletions(NOTES, 'kick', ['work/Kick review.md']).map((c) => [c.label, c.detail])).toEqual([
      ['Kick review', 'work'],
      ['Kickoff', undefined],
    ]);
    expect(titleCompletions(NOTES, '', []).map((c) => c.label)).toEqual(['Backlog', 'Kick review', 'Kickoff']);
  });

  it("offers the named note's headings outside code fences, filtered by the query", () => {
    expect(headingCompletions(NOTES, 'Kickoff', '').map((c) => c.label)).toEqual(['Kickoff', 'Goals', 'Risks and issues']);
    expect(headingCompletions(NOTES, 'Kickoff', 'risk').map((c) => c.label)).toEqual(['Risks and issues']);
    expect(headingCompletions(NOTES, 'Nowhere', '')).toEqual([]);
  });

  it('takes over closing brackets already typed instead of doubling them', () => {
    expect(finishLink('A', ']] rest')).toEqual({ insert: 'A]]', replaceAfter: 2 });
    expect(finishLink('A', '] rest')).toEqual({ insert: 'A]]', replaceAfter: 1 });
    expect(finishLink('A', ' rest')).toEqual({ insert: 'A]]', replaceAfter: 0 });
  });

  it.each([
    ['a title inside auto-closed brackets', 'see [[Kic|]] end', 'Kickoff', 'see [[Kickoff]] end'],
    ['a title without closing brackets', 'see [[back|', 'Backlog', 'see [[Backlog]]'],
    ['a heading', 'see [[Kickoff#ris|]]', 'Risks and issues', 'see [[Kickoff#Risks and issues]]'],
  ])('choosing %s writes a well-formed link with the cursor after it', (_name, typed, label, expected) => {
    const { text, cursor } = complete(typed, label);
    expect(text).toBe(expected);
    expect(cursor).toBe(expected.indexOf(']]') + 2);
  });

  it('keeps its own order and offers nothing outside a link', () => {
    expect(complete('see [[Kic|').result?.filter).toBe(false);
    expect(complete('see Kic|').result).toBeNull();
  });

  it('answers each further key within that key\'s own update, and lets go outside the link', async () => {
    const doc = 'see [[';
    view = new EditorView({
      state: EditorState.create({
        doc,
        selection: EditorSelection.cursor(doc.length),
        extensions: [autocompletion({ override: [wikilinkCompletionSource(workspace)] })],
      }),
      parent: document.body,
    });
    const shown = () => currentCompletions(view!.state).map((c) => c.label);
    const type = (text: string) => {
      const at = view!.state.selection.main.head;
      view!.dispatch({ changes: { from: at, insert: text }, selection: EditorSelection.cursor(at + text.length), userEvent: 'input.type' });
    };
    startCompletion(view);
    await expect.poll(() => completionStatus(view!.state)).toBe('active');
    expect(shown()).toEqual(['Kick review', 'Backlog', 'Kickoff']);
    // No waiting between the keys: the list is read right after each one.
    type('k');
    expect(shown()).toEqual(['Kick review', 'Kickoff', 'Backlog']);
    type('i');
    expect(shown()).toEqual(['Kick review', 'Kickoff']);
    type('cko');
    expect(shown()).toEqual(['Kickoff']);
    type(']] ');
    expect(completionStatus(view.state)).not.toBe('active');
  });

  it.each([
    ['on the target', 'a [[Kick review]] b', 6, 'Kick review'],
    ['on the heading and alias', 'a [[Plan#Goals|the plan]] b', 20, 'Plan'],
    ['outside any link', 'a [[Plan]] b', 11, null],
  ])('finds the link under a click %s', (_name, line, offset, expected) => {
    expect(wikilinkTargetAt(line, offset)).toBe(expected);
  });
});
