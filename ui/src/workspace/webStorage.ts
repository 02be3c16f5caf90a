// The workspace's web-storage keys. Every read tolerates missing or broken values and every
// write tolerates a full or refused store: the cache must never stop the workspace.

import type { Note } from '../graph';
import { isThemeName, type ThemeName } from './themes';
import { readUiPrefs, type UiPrefs } from './prefs';

/** The part of the page's key-value store the workspace uses. */
export interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export const STORAGE_KEYS = {
  notes: 'velloran.notes',
  activeNote: 'velloran.activeNote',
  theme: 'velloran.theme',
  uiPrefs: 'velloran.uiPrefs',
  setupCompleted: 'velloran.setupCompleted',
} as const;

function isNote(value: unknown): value is Note {
  if (value === null || typeof value !== 'object') return false;
  const note = value as Record<string, unknown>;
  return ['id', 'title', 'path', 'content', 'updatedAt'].every((key) => typeof note[key] === 'string');
}

// Notes are replaced, never changed in place, so a note object's JSON stays right while it lives.
const jsonByNote = new WeakMap<Note, string>();

function noteJson(note: Note): string {
  let json = jsonByNote.get(note);
  if (json === undefined) {
    json = JSON.stringify(note);
    jsonByNote.set(note, json);
  }
  return json;
}

export class WorkspaceStorage {
  constructor(
    private readonly store: KeyValueStore | null,
    private readonly log: (message: string, error: unknown) => void,
  ) {}

  /** The cached notes, or null when the cache is missing or is not a JSON array. */
  readNotes(): Note[] | null {
    const text = this.read(STORAGE_KEYS.notes);
    if (text === null) return null;
    try {
      const value: unknown = JSON.parse(text);
      return Array.isArray(value) ? value.filter(isNote) : null;
    } catch {
      return null;
    }
  }

  /**
   * Stores the notes as one JSON array. Each note's JSON is kept while the note object is the
   * same, so a pause in typing re-encodes the one note typed into and joins the others' texts
   * as they were, instead of encoding the whole vault again.
   */
  writeNotes(notes: readonly Note[]): void {
    this.write(STORAGE_KEYS.notes, () => `[${notes.map(noteJson).join(',')}]`);
  }

  readActiveNote(): string {
    return this.read(STORAGE_KEYS.activeNote) ?? '';
  }

  writeActiveNote(id: string): void {
    this.write(STORAGE_KEYS.activeNote, () => id);
  }

  /** The stored theme when it names one of the seven, else null. */
  readTheme(): ThemeName | null {
    const name = this.read(STORAGE_KEYS.theme);
    return isThemeName(name) ? name : null;
  }

  writeTheme(theme: ThemeName): void {
    this.write(STORAGE_KEYS.theme, () => theme);
  }

  readUiPrefs(): UiPrefs {
    return readUiPrefs(this.read(STORAGE_KEYS.uiPrefs));
  }

  writeUiPrefs(prefs: UiPrefs): void {
    this.write(STORAGE_KEYS.uiPrefs, () => JSON.stringify(prefs));
  }

  isSetupCompleted(): boolean {
    return this.read(STORAGE_KEYS.setupCompleted) === '1';
  }

  markSetupCompleted(): void {
    this.write(STORAGE_KEYS.setupCompleted, () => '1');
  }

  private read(key: string): string | null {
    try {
      return this.store?.getItem(key) ?? null;
    } catch {
      return null;
    }
  }

  private write(key: string, value: () => string): void {
    if (!this.store) return;
    try {
      this.store.setItem(key, value());
    } catch (error) {
      this.log(`Failed to write ${key}`, error);
    }
  }
}
