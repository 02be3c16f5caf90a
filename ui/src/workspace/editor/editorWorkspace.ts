import { useRef, useSyncExternalStore } from 'react';
import { noteTitled, type Note } from '../../graph';
import type { EditorMode } from './outlineNavigation';

/** The part of the workspace state the editor, preview and inspector read. */
export interface EditorWorkspaceState {
  notes: readonly Note[];
  prefs: { editorMode: EditorMode };
  /** The active note's title is being edited. */
  renaming: boolean;
  /** Notes whose file could not be read as text (id → reason): shown read-only. */
  unreadable?: Readonly<Record<string, string>>;
}

/** The workspace operations the editor, preview and inspector call. */
export interface EditorWorkspace {
  getState(): EditorWorkspaceState;
  subscribe(listener: () => void): () => void;
  activeNote(): Note | null;
  selectNote(id: string): void;
  /** Replaces the active note's content; the workspace saves it. */
  replaceActiveContent(content: string): void;
  startRename(): void;
  deleteActiveNote(): Promise<void> | void;
  setEditorMode(mode: EditorMode): void;
  /** Follows a wikilink, creating the note it names when there is none; without it an
   *  unresolved target does nothing. */
  openLinkTarget?(target: string): Promise<void> | void;
  /** The vault's image files for the preview; null when the page cannot reach vault files. */
  listVaultImages?(): Promise<readonly string[] | null>;
  notesOps: {
    commitRename(text: string): Promise<void> | void;
    cancelRename(): void;
  };
}

/** The workspace state, re-read whenever the workspace changes. */
export function useEditorWorkspace(workspace: EditorWorkspace): EditorWorkspaceState {
  return useSyncExternalStore(workspace.subscribe, workspace.getState);
}

/** True when both objects hold the same values under the same keys (compared with Object.is). */
export function shallowEqual<T extends object>(a: T, b: T): boolean {
  const keys = Object.keys(a) as (keyof T)[];
  return keys.length === Object.keys(b).length && keys.every((key) => Object.is(a[key], b[key]));
}

/**
 * A few values read from the workspace, as one object; the component renders again only when
 * one of them changed. Parts of the window that show no note text (the top bar) use it so that
 * a key typed into a note does not render them again.
 */
export function useWorkspaceValues<T extends object>(workspace: EditorWorkspace, read: (workspace: EditorWorkspace) => T): T {
  const last = useRef<T | null>(null);
  return useSyncExternalStore(workspace.subscribe, () => {
    const next = read(workspace);
    if (last.current && shallowEqual(last.current, next)) return last.current;
    last.current = next;
    return next;
  });
}

/** Follows a wikilink target through the workspace; else makes the note it names active. */
export function openLinkedNote(workspace: EditorWorkspace, target: string): void {
  if (workspace.openLinkTarget) {
    void workspace.openLinkTarget(target);
    return;
  }
  const note = noteTitled(workspace.getState().notes, target);
  if (note) workspace.selectNote(note.id);
}
