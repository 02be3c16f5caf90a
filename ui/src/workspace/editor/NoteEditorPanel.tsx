import { EditorState, type Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { useCallback, useEffect, useLayoutEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from 'react';
import type { PreviewVault } from '../preview';
import { unreadableNotice } from '../unreadableNotes';
import { EditorPanel } from './EditorPanel';
import type { EditorSession } from './EditorSession';
import { openLinkedNote, useEditorWorkspace, type EditorWorkspace } from './editorWorkspace';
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
  const state = useEditorWorkspace(workspace);
  const { kind, toolsShown } = useSyncExternalStore(session.subscribe, session.getState);
  const note = workspace.activeNote();
  const noteId = note?.id ?? null;
  useLayoutEffect(() => session.noteShown(noteId), [session, noteId]);
  const changeContent = useCallback((text: string) => workspace.replaceActiveContent(text), [workspace]);
  const openNote = useCallback((target: string) => openLinkedNote(workspace, target), [workspace]);
  const applyFormat = useCallback((format: MarkdownFormat) => session.applyFormat(format), [session]);
  const unreadable = noteId ? state.unreadable?.[noteId] : undefined;
  const vault = usePreviewVault(workspace, note?.path ?? '', state.notes, state.prefs.editorMode === 'preview');
  const { markdownExtensions } = slots;
  const extensions = useMemo(
    () => (unreadable === undefined ? markdownExtensions : [markdownExtensions ?? [], READ_ONLY]),
    [unreadable, markdownExtensions],
  );
  return (
    <EditorPanel
      note={note}
      mode={state.prefs.editorMode}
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
