import { EditorState, type Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { Note } from '../../graph';
import type { PreviewVault } from '../preview';
import { unreadableNotice } from '../unreadableNotes';
import { EditorPanel } from './EditorPanel';
import type { EditorSession } from './EditorSession';
import { openLinkedNote, useWorkspaceValues, type EditorWorkspace } from './editorWorkspace';
import type { MarkdownFormat } from './formats';
import type { EditorMode } from './outlineNavigation';

export interface NoteEditorPanelProps {
  workspace: EditorWorkspace;
  session: EditorSession;
  /** The window-long "don't ask on paste" flag. */
  suppressPastePrompt?: boolean;
  /** Extra Markdown editor behaviour (the paste handler). Keep it stable between renders. */
  markdownExtensions?: Extension;
  /** The plain-text banner for the mode shown, when it applies. */
  renderBanner?: (mode: EditorMode) => ReactNode;
  /** The code editor surface. */
  codeEditor?: ReactNode;
}

// A note whose file could not be read as text takes no edits at all.
const READ_ONLY: Extension = [EditorState.readOnly.of(true), EditorView.editable.of(false)];

/** The editor panel bound to the workspace's active note and the editor session. */
export function NoteEditorPanel({ workspace, session, suppressPastePrompt = false, ...slots }: NoteEditorPanelProps) {
  // When the text the Markdown editor reported comes back as the note's text, the editor
  // shows it already and the panel does not render again for the key.
  const texts = useRef<EditorTexts>({ typed: null, seen: null, changesFromElsewhere: 0 });
  const shown = useWorkspaceValues(workspace, (current) => readEditorPanel(current, texts.current));
  const { kind, toolsShown } = useSyncExternalStore(session.subscribe, session.getState);
  // Read at render time, so that a render for any reason gives the editor the note's text of now.
  const note = workspace.activeNote();
  const noteId = note?.id ?? null;
  useLayoutEffect(() => session.noteShown(noteId), [session, noteId]);
  const changeContent = useCallback(
    (text: string) => {
      texts.current.typed = text;
      workspace.replaceActiveContent(text);
    },
    [workspace],
  );
  const openNote = useCallback((target: string) => openLinkedNote(workspace, target), [workspace]);
  const applyFormat = useCallback((format: MarkdownFormat) => session.applyFormat(format), [session]);
  const { unreadable } = shown;
  const vault = usePreviewVault(workspace, note?.path ?? '', shown.previewNotes, shown.mode === 'preview');
  const { markdownExtensions } = slots;
  const extensions = useMemo(
    () => (unreadable === undefined ? markdownExtensions : [markdownExtensions ?? [], READ_ONLY]),
    [unreadable, markdownExtensions],
  );
  return (
    <EditorPanel
      note={note}
      mode={shown.mode}
      kind={kind}
      toolsShown={toolsShown}
      onChangeContent={changeContent}
      onOpenNote={openNote}
      onFormat={applyFormat}
      editorRef={session.attachMarkdownEditor}
      previewRef={session.attachPreview}
      suppressPastePrompt={suppressPastePrompt}
      {...slots}
      markdownExtensions={extensions}
      notice={unreadable === undefined ? undefined : unreadableNotice(unreadable)}
      previewVault={vault}
    />
  );
}

const NO_NOTES: readonly Note[] = [];

/** What the panel knows of the note's text: the Markdown editor's last report, the text seen last, the changes from elsewhere. */
interface EditorTexts {
  typed: string | null;
  seen: string | null;
  /** Counted rather than kept: a text from elsewhere may equal an earlier one (a change undone). */
  changesFromElsewhere: number;
}

/**
 * What the panel shows besides the editor's own text. A key typed into the Markdown editor
 * changes none of it: the note's text counts only when it is not the text the editor reported
 * (a change from elsewhere, such as a merge, a format or another note), or while the preview
 * shows it.
 */
function readEditorPanel(workspace: EditorWorkspace, texts: EditorTexts) {
  const { prefs, unreadable, notes } = workspace.getState();
  const note = workspace.activeNote();
  const mode = prefs.editorMode;
  const preview = mode === 'preview';
  const text = note?.content ?? null;
  if (text !== texts.seen) {
    texts.seen = text;
    if (text !== texts.typed) texts.changesFromElsewhere += 1;
  }
  return {
    noteId: note?.id ?? null,
    path: note?.path ?? '',
    mode,
    unreadable: note ? unreadable?.[note.id] : undefined,
    changesFromElsewhere: texts.changesFromElsewhere,
    previewText: preview ? text : null,
    previewNotes: preview ? notes : NO_NOTES,
  };
}

/**
 * The vault around the note for its preview. The image list is asked for again whenever the
 * preview comes into view or another note shows, so images added meanwhile are found.
 */
function usePreviewVault(workspace: EditorWorkspace, notePath: string, notes: PreviewVault['notes'], previewShown: boolean): PreviewVault {
  const [images, setImages] = useState<readonly string[] | null>(null);
  useEffect(() => {
    if (!previewShown || !workspace.listVaultImages) return;
    let current = true;
    void workspace.listVaultImages().then((listed) => {
      if (current) setImages(listed);
    });
    return () => {
      current = false;
    };
  }, [workspace, notePath, previewShown]);
  return useMemo(() => ({ notePath, notes, images: images ?? [], servesFiles: images !== null }), [notePath, notes, images]);
}
