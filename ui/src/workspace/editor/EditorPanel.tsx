import type { Extension } from '@codemirror/state';
import type { ReactNode, Ref } from 'react';
import { RenderedNote, type PreviewVault } from '../preview';
import { EditorEmptyState } from './EditorEmptyState';
import type { MarkdownFormat } from './formats';
import { MarkdownEditor } from './MarkdownEditor';
import type { MarkdownEditorHandle } from './MarkdownEditorEngine';
import { MarkdownToolbar } from './MarkdownToolbar';
import type { EditorKind, EditorMode } from './outlineNavigation';
import './editor.css';

export interface EditorPanelProps {
  note: { id: string; content: string } | null;
  mode: EditorMode;
  kind: EditorKind;
  toolsShown: boolean;
  onChangeContent: (text: string) => void;
  /** A wikilink in the preview was clicked; the target is trimmed. */
  onOpenNote: (target: string) => void;
  onFormat: (format: MarkdownFormat) => void;
  /** Receives whichever Markdown editor is showing (main or drawer). */
  editorRef: Ref<MarkdownEditorHandle>;
  /** Receives the rendered article. */
  previewRef: Ref<HTMLElement>;
  suppressPastePrompt: boolean;
  /** Extra behaviour for both Markdown editors (the paste handler). Keep it stable. */
  markdownExtensions?: Extension;
  /** The plain-text banner for the mode shown, when it applies. */
  renderBanner?: (mode: EditorMode) => ReactNode;
  /** The code editor surface. */
  codeEditor?: ReactNode;
  /** Why the note is shown read-only, above it; none for a note that can be edited. */
  notice?: string;
  /** The vault around the note, for the preview's images and embeds. */
  previewVault?: PreviewVault;
}

/** The editor panel in its four states: empty, code editor, Markdown editor, preview. */
export function EditorPanel(props: EditorPanelProps) {
  const { note, mode, kind, toolsShown } = props;
  if (!note) {
    return (
      <section className="editorPanel">
        <EditorEmptyState />
      </section>
    );
  }
  if (mode === 'edit' && kind === 'code') {
    return <section className="editorPanel">{props.codeEditor ?? <p className="editorLoading">Loading code editor…</p>}</section>;
  }
  const editor = (
    <MarkdownEditor
      ref={props.editorRef}
      value={note.content}
      documentKey={note.id}
      onChange={props.onChangeContent}
      suppressPastePrompt={props.suppressPastePrompt}
      extensions={props.markdownExtensions}
    />
  );
  return (
    <section className={mode === 'preview' ? 'editorPanel previewMode' : 'editorPanel'}>
      {props.renderBanner?.(mode)}
      {props.notice && (
        <p className="editorNotice" role="note">
          {props.notice}
        </p>
      )}
      {toolsShown && <MarkdownToolbar onFormat={props.onFormat} />}
      {mode === 'edit' ? (
        editor
      ) : (
        <>
          <RenderedNote
            ref={props.previewRef}
            content={note.content}
            onOpenNote={props.onOpenNote}
            vault={props.previewVault}
            onChangeContent={props.notice ? undefined : props.onChangeContent}
          />
          {toolsShown && <div className="previewSourceDrawer">{editor}</div>}
        </>
      )}
    </section>
  );
}
