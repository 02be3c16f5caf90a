// A Markdown editor of its own laid over the app's editor area: the same engine and extensions
// as the app's Markdown editor (without the app's paste and link handlers) on the same
// 5,000-line note, with no workspace behind it. Typed into in the same web view as the app, it
// separates what CodeMirror and the engine cost per key from what the app adds.
import { MarkdownEditorEngine } from '../../../ui/src/workspace/editor/MarkdownEditorEngine';
import { longNote } from '../longNote.mjs';

function mountOverlayEditor(): void {
  const area = document.querySelector('.editorHost')!.getBoundingClientRect();
  const host = document.createElement('div');
  host.id = 'benchEditor';
  host.className = 'editorHost';
  host.style.cssText = `position:fixed;left:${area.left}px;top:${area.top}px;width:${area.width}px;height:${area.height}px;z-index:99999;background:var(--bg)`;
  document.body.append(host);
  let latest = '';
  const engine = new MarkdownEditorEngine(host, { value: longNote(), documentKey: 'bench', onChange: (text) => (latest = text) });
  engine.view.dispatch({ selection: { anchor: engine.view.state.doc.length }, scrollIntoView: true });
  engine.focus();
  Object.assign(window, { benchEditorText: () => latest });
}

Object.assign(window, { mountOverlayEditor });
