// The bench page: the preview pipeline and the Markdown editor on their own, with the same
// 5,000-line note, driven from editor-bench.mjs.
import { marked } from 'marked';
import { MarkdownEditorEngine } from '../../../ui/src/workspace/editor/MarkdownEditorEngine';
import { createCodeSlots, fillCodeSlots } from '../../../ui/src/workspace/preview/codeSlots';
import { renderNotePreview } from '../../../ui/src/workspace/preview/renderNotePreview';
import { renderPreviewHtml } from '../../../ui/src/workspace/preview/renderPreview';
import { sanitizePreviewHtml } from '../../../ui/src/workspace/preview/sanitize';
import { longNote } from '../longNote.mjs';

const note = longNote();

function time(run: () => unknown): number {
  const start = performance.now();
  run();
  return performance.now() - start;
}

/** The note with one character typed into the middle line, as while typing. */
function edited(run: number): string {
  const middle = note.indexOf('\n', note.length >> 1);
  return `${note.slice(0, middle)}${'abcdefghij'[run % 10]}${note.slice(middle)}`;
}

/**
 * The first rendering (nothing highlighted yet), then per run with one more character typed:
 * our whole preview and its stages, and marked alone on the same text.
 */
function benchPreview(runs: number) {
  const first = time(() => renderNotePreview(note));
  const rows = { preview: [] as number[], convert: [] as number[], sanitise: [] as number[], marked: [] as number[] };
  for (let run = 0; run < runs; run += 1) {
    const text = edited(run);
    rows.preview.push(time(() => renderNotePreview(text)));
    const slots = createCodeSlots();
    let html = '';
    rows.convert.push(time(() => (html = renderPreviewHtml(text, slots))));
    rows.sanitise.push(time(() => fillCodeSlots(sanitizePreviewHtml(html), slots)));
    rows.marked.push(time(() => marked.parse(text, { gfm: true, breaks: false, async: false })));
  }
  return { first, rows, characters: note.length };
}

/** Mounts the editor with the note and puts the cursor at the end of its middle line. */
function mountEditor() {
  let latest = note;
  const engine = new MarkdownEditorEngine(document.getElementById('editor')!, {
    value: note,
    documentKey: 'bench',
    onChange: (text) => (latest = text),
  });
  const middle = engine.view.state.doc.line(Math.floor(engine.view.state.doc.lines / 2));
  engine.view.dispatch({ selection: { anchor: middle.to }, scrollIntoView: true });
  engine.focus();
  return () => latest.length;
}

Object.assign(window, { benchPreview, mountEditor });
