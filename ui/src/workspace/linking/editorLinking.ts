// The Markdown editor's linking and keyboard behaviour, given to the editor as one extension:
// `[[` completion, Ctrl/Cmd+click on a wikilink, Ctrl/Cmd+B and I, and taking the focus
// when the workspace asks for it.

import { autocompletion, type Completion, type CompletionContext, type CompletionResult } from '@codemirror/autocomplete';
import { markdownLanguage } from '@codemirror/lang-markdown';
import { EditorSelection, Prec, type Extension } from '@codemirror/state';
import { EditorView, keymap, ViewPlugin } from '@codemirror/view';
import type { Note } from '../../graph';
import { formatTransaction, type MarkdownFormat } from '../editor/formats';
import { noteRankIndex } from '../switcher/noteRanking';
import { finishLink, headingCompletions, titleCompletions, wikilinkQueryAt, type LinkCompletion } from './wikilinkCompletion';

/** What the linking behaviour needs from the workspace. */
export interface LinkingWorkspace {
  getState(): { notes: readonly Note[] };
  recentNoteIds(): readonly string[];
  openLinkTarget(target: string): Promise<void> | void;
}

const WIKILINK_TARGET = /\[\[([^[\]|#]+)(?:#[^[\]|]*)?(?:\|[^[\]]*)?\]\]/g;

/** The wikilink target at a position of a line's text, or null when it is in none. */
export function wikilinkTargetAt(lineText: string, offset: number): string | null {
  for (const match of lineText.matchAll(WIKILINK_TARGET)) {
    const start = match.index ?? 0;
    if (offset >= start && offset <= start + match[0].length) return match[1].trim();
  }
  return null;
}

/** The completion source for `[[` links over the workspace's notes. */
export function wikilinkCompletionSource(workspace: LinkingWorkspace) {
  const source = (context: CompletionContext): CompletionResult | null => {
    const line = context.state.doc.lineAt(context.pos);
    const open = wikilinkQueryAt(line.text.slice(0, context.pos - line.from));
    if (!open) return null;
    const { notes } = workspace.getState();
    const items =
      open.kind === 'title'
        ? titleCompletions(notes, open.query, workspace.recentNoteIds())
        : headingCompletions(notes, open.title, open.query);
    // Each further key ranks again within the key's own update, so the list shown always
    // answers the text typed; asking the source anew would wait for a pause in the typing.
    return { from: line.from + open.start, options: items.map(toCompletion), filter: false, update: (_current, _from, _to, next) => source(next) };
  };
  return source;
}

/**
 * Prepares the notes for ranking once the editor has shown and the page is idle, so that the
 * first `[[` or the first opening of the quick switcher does not pay for it within a key.
 */
function rankIndexWarmUp(workspace: LinkingWorkspace): Extension {
  return ViewPlugin.define(() => {
    const warm = () => void noteRankIndex(workspace.getState().notes);
    if (typeof requestIdleCallback === 'function') {
      const handle = requestIdleCallback(warm, { timeout: 2000 });
      return { destroy: () => cancelIdleCallback(handle) };
    }
    const timer = setTimeout(warm, 500);
    return { destroy: () => clearTimeout(timer) };
  });
}

function toCompletion(item: LinkCompletion): Completion {
  return {
    label: item.label,
    detail: item.detail,
    apply: (view, _completion, from, to) => {
      const after = view.state.sliceDoc(to, to + 2);
      const { insert, replaceAfter } = finishLink(item.text, after);
      view.dispatch({
        changes: { from, to: to + replaceAfter, insert },
        selection: EditorSelection.cursor(from + insert.length),
        userEvent: 'input.complete',
      });
    },
  };
}

/**
 * The editor view currently showing, so that the workspace can hand it the focus. The last
 * view created wins; a destroyed view lets go of its place.
 */
export class EditorFocusTarget {
  private view: EditorView | null = null;

  readonly extension: Extension = ViewPlugin.define((view) => {
    this.view = view;
    return { destroy: () => void (this.view === view && (this.view = null)) };
  });

  /** Focuses the editor, with the cursor at the end of the text when asked. */
  focus(atEnd: boolean): void {
    const view = this.view;
    if (!view) return;
    // An editor the user already put the caret in (and may be typing in) keeps its caret.
    if (view.hasFocus) return;
    if (atEnd) view.dispatch({ selection: EditorSelection.cursor(view.state.doc.length), scrollIntoView: true });
    view.focus();
  }
}

function formatKey(format: MarkdownFormat) {
  return (view: EditorView) => {
    view.dispatch(formatTransaction(view.state, format));
    return true;
  };
}

/**
 * How many options the completion list draws at once; the others are drawn when the selection
 * reaches them. The list shows a few rows, and every key typed after `[[` draws it anew.
 */
export const DRAWN_LINK_OPTIONS = 20;

/** Every linking and keyboard behaviour of the Markdown editor. */
export function editorLinking(workspace: LinkingWorkspace, focusTarget: EditorFocusTarget): Extension {
  return [
    markdownLanguage.data.of({ autocomplete: wikilinkCompletionSource(workspace) }),
    autocompletion({ maxRenderedOptions: DRAWN_LINK_OPTIONS }),
    // Above the default keys, which give Mod-i to selecting the parent syntax node.
    Prec.high(
      keymap.of([
        { key: 'Mod-b', run: formatKey('bold') },
        { key: 'Mod-i', run: formatKey('italic') },
      ]),
    ),
    EditorView.domEventHandlers({
      mousedown: (event, view) => {
        if (!(event.ctrlKey || event.metaKey) || event.button !== 0) return false;
        const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
        if (pos === null) return false;
        const line = view.state.doc.lineAt(pos);
        const target = wikilinkTargetAt(line.text, pos - line.from);
        if (target === null || target === '') return false;
        event.preventDefault();
        void workspace.openLinkTarget(target);
        return true;
      },
    }),
    focusTarget.extension,
    rankIndexWarmUp(workspace),
  ];
}
