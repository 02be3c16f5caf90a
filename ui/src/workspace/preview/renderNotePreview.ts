import { createCodeSlots, fillCodeSlots } from './codeSlots';
import { NO_VAULT, type PreviewVault } from './previewVault';
import { renderPreviewHtml } from './renderPreview';
import { sanitizePreviewHtml } from './sanitize';

/** The safe HTML the preview shows for a note's content, with the vault around it. */
export function renderNotePreview(content: string, vault: PreviewVault = NO_VAULT): string {
  const slots = createCodeSlots();
  return fillCodeSlots(sanitizePreviewHtml(renderPreviewHtml(content, slots, vault)), slots);
}
