import { renderPreviewHtml } from './renderPreview';
import { sanitizePreviewHtml } from './sanitize';

/** The safe HTML the preview shows for a note's content. */
export function renderNotePreview(content: string): string {
  return sanitizePreviewHtml(renderPreviewHtml(content));
}
