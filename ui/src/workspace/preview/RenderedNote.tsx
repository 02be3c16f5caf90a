import { forwardRef, useDeferredValue, useMemo, useState } from 'react';
import { createPreviewRenderer } from './blockRenderer';
import { NO_VAULT, type PreviewVault } from './previewVault';
import { Preview } from './Preview';
import { setTaskChecked } from './taskLists';

export interface RenderedNoteProps {
  content: string;
  onOpenNote: (target: string) => void;
  /** The vault around the note: its path, images and notes, and whether files can be shown. */
  vault?: PreviewVault;
  /** Replaces the note's text, as an edit does; without it task boxes change nothing. */
  onChangeContent?: (text: string) => void;
}

/**
 * The preview of a note's content, rendered again only when the content changes, and then
 * only in the blocks that changed. Rendering waits behind typing, so keys typed during the
 * rendering of a long note are not held up and the next rendering takes them all at once.
 */
export const RenderedNote = forwardRef<HTMLElement, RenderedNoteProps>(function RenderedNote(
  { content, onOpenNote, vault = NO_VAULT, onChangeContent },
  ref,
) {
  const shown = useDeferredValue(content);
  // The vault changes with every keystroke too (the note list holds the text): it waits as well.
  const shownVault = useDeferredValue(vault);
  const [renderer] = useState(createPreviewRenderer);
  const pieces = useMemo(() => renderer.render(shown, shownVault), [renderer, shown, shownVault]);
  const toggleTask = (index: number, checked: boolean) => {
    const changed = setTaskChecked(content, index, checked);
    if (changed !== null && changed !== content) onChangeContent?.(changed);
  };
  return <Preview ref={ref} pieces={pieces} onOpenNote={onOpenNote} onToggleTask={toggleTask} />;
});
