import { forwardRef, useDeferredValue, useMemo } from 'react';
import { renderNotePreview } from './renderNotePreview';
import { Preview } from './Preview';

export interface RenderedNoteProps {
  content: string;
  onOpenNote: (target: string) => void;
}

/**
 * The preview of a note's content, rendered again only when the content changes. Rendering
 * waits behind typing, so keys typed during the rendering of a long note are not held up and
 * the next rendering takes them all at once.
 */
export const RenderedNote = forwardRef<HTMLElement, RenderedNoteProps>(function RenderedNote({ content, onOpenNote }, ref) {
  const shown = useDeferredValue(content);
  const html = useMemo(() => renderNotePreview(shown), [shown]);
  return <Preview ref={ref} html={html} onOpenNote={onOpenNote} />;
});
