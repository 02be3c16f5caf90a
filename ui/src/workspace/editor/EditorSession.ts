import { elementById } from '../preview/elementById';
import type { MarkdownFormat } from './formats';
import type { MarkdownEditorHandle } from './MarkdownEditorEngine';
import { navigateToOutlineEntry, type EditorKind, type EditorMode, type OutlineTarget } from './outlineNavigation';

/** View state of the editor area that is not persisted. */
export interface EditorSessionState {
  kind: EditorKind;
  toolsShown: boolean;
}

export type Schedule = (callback: () => void, delayMs: number) => void;

/** What the session needs from the workspace to navigate. */
export interface EditorModeAccess {
  mode: EditorMode;
  setMode(mode: EditorMode): void;
}

/**
 * The editor area's view state (editor kind, tools shown) and the surfaces on screen (the
 * Markdown editor that is showing, the rendered article), shared by the top bar, the editor
 * panel and the outline. Plain state with listeners, so tests drive it without React.
 */
export class EditorSession {
  private state: EditorSessionState = { kind: 'markdown', toolsShown: false };
  private readonly listeners = new Set<() => void>();
  private noteId: string | null | undefined = undefined;
  private markdownEditor: MarkdownEditorHandle | null = null;
  private previewArticle: HTMLElement | null = null;

  constructor(private readonly schedule: Schedule = (callback, delayMs) => void setTimeout(callback, delayMs)) {}

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getState = (): EditorSessionState => this.state;

  /** Tells the session which note is active; another note brings back the Markdown editor. */
  noteShown(noteId: string | null): void {
    if (noteId === this.noteId) return;
    this.noteId = noteId;
    this.set({ kind: 'markdown' });
  }

  /** The user chose a mode tab; Preview always shows Markdown again. */
  modeChosen(mode: EditorMode): void {
    if (mode === 'preview') this.set({ kind: 'markdown' });
  }

  setKind(kind: EditorKind): void {
    this.set({ kind });
  }

  toggleTools(): void {
    this.set({ toolsShown: !this.state.toolsShown });
  }

  /** Ref callback for whichever Markdown editor is showing. */
  readonly attachMarkdownEditor = (handle: MarkdownEditorHandle | null): void => {
    this.markdownEditor = handle;
  };

  /** Ref callback for the rendered article. */
  readonly attachPreview = (article: HTMLElement | null): void => {
    this.previewArticle = article;
  };

  /** Runs a toolbar format on the Markdown editor that is showing. */
  applyFormat(format: MarkdownFormat): void {
    this.markdownEditor?.applyFormat(format);
  }

  /** Goes to an outline entry in the preview or the Markdown editor. */
  navigateOutline(entry: OutlineTarget, access: EditorModeAccess): void {
    navigateToOutlineEntry(entry, {
      mode: access.mode,
      kind: this.state.kind,
      scrollPreviewTo: (id) => this.scrollPreviewTo(id),
      setMode: (mode) => access.setMode(mode),
      scrollEditorToLine: (line) => this.markdownEditor?.scrollToLine(line),
      schedule: this.schedule,
    });
  }

  private scrollPreviewTo(id: string): boolean {
    const article = this.previewArticle;
    const heading = article && elementById(article, id);
    if (!article || !heading) return false;
    const top = heading.getBoundingClientRect().top - article.getBoundingClientRect().top + article.scrollTop;
    article.scrollTo({ top, behavior: 'smooth' });
    return true;
  }

  private set(change: Partial<EditorSessionState>): void {
    const next = { ...this.state, ...change };
    if (next.kind === this.state.kind && next.toolsShown === this.state.toolsShown) return;
    this.state = next;
    for (const listener of this.listeners) listener();
  }
}
