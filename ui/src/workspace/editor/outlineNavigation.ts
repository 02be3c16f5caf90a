export type EditorMode = 'edit' | 'preview';
export type EditorKind = 'markdown' | 'code';

/** How long the editor gets to appear after preview falls back to edit mode. */
export const EDITOR_FALLBACK_DELAY_MS = 40;

export interface OutlineTarget {
  slug: string;
  line: number;
}

/** What outline navigation needs from the surfaces on screen. */
export interface OutlineNavigationContext {
  mode: EditorMode;
  kind: EditorKind;
  /** Scrolls the rendered heading with this id to the top; false when there is none. */
  scrollPreviewTo(id: string): boolean;
  setMode(mode: EditorMode): void;
  scrollEditorToLine(line: number): void;
  schedule(callback: () => void, delayMs: number): void;
}

/**
 * Goes to an outline entry: its heading in the preview, or its line in the Markdown editor.
 * A heading the preview does not have (its rendered id differs) is found in the editor instead.
 */
export function navigateToOutlineEntry(entry: OutlineTarget, context: OutlineNavigationContext): void {
  if (context.mode === 'preview') {
    if (context.scrollPreviewTo(entry.slug)) return;
    context.setMode('edit');
    context.schedule(() => context.scrollEditorToLine(entry.line), EDITOR_FALLBACK_DELAY_MS);
    return;
  }
  if (context.kind === 'markdown') context.scrollEditorToLine(entry.line);
}
