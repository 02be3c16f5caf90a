import { createPreviewRenderer } from './blockRenderer';
import { piecesHtml } from './previewPieces';
import { NO_VAULT, type PreviewVault } from './previewVault';

/** The safe HTML the preview shows for a note's content, with the vault around it. */
export function renderNotePreview(content: string, vault: PreviewVault = NO_VAULT): string {
  return piecesHtml(createPreviewRenderer().render(content, vault));
}
