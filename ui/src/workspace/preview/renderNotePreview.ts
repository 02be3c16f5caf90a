import { createCodeSlots, fillCodeSlots } from './codeSlots';
import { renderPreviewHtml } from './renderPreview';
import { sanitizePreviewHtml } from './sanitize';

/** The safe HTML the preview shows for a note's content. */
export function renderNotePreview(content: string): string {
  const slots = createCodeSlots();
  return fillCodeSlots(sanitizePreviewHtml(renderPreviewHtml(content, slots)), slots);
}
