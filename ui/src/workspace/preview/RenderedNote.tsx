import { forwardRef, useMemo } from 'react';
import { renderNotePreview } from './renderNotePreview';
import { Preview } from './Preview';

export interface RenderedNoteProps {
  content: string;
  onOpenNote: (target: string) => void;
}

/** The preview of a note's content, rendered again only when the content changes. */
export const RenderedNote = forwardRef<HTMLElement, RenderedNoteProps>(function RenderedNote({ content, onOpenNote }, ref) {
  const html = useMemo(() => renderNotePreview(content), [content]);
  return <Preview ref={ref} html={html} onOpenNote={onOpenNote} />;
});
