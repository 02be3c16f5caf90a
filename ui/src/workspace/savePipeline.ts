// Writes edited notes to the vault a quiet period after the last change. The pipeline knows
// the content last confirmed on disk for each note: only notes that differ are written, a
// write counts only once the core confirms it, and a failed write stays pending, is tried
// again on the next run and is reported until it succeeds. Before writing a note it reads the
// file back: a file changed outside since is merged with the edits, or kept beside the note
// when both changed the same lines; a file deleted outside is written back.

import type { Note } from '../graph';
import { Debouncer, type Clock } from './clock';
import { conflictCopyPath, mergeOutsideChange, type OutsideChange } from './outsideChanges';
import { SavedTexts } from './savedTexts';

export const SAVE_QUIET_MS = 400;

export interface SaveFailure {
  vault: string;
  noteId: string;
  path: string;
  error: string;
}

export interface SavePipelineOptions {
  clock: Clock;
  /** Writes one note to the given vault; rejects with the core's error. */
  write: (vault: string, path: string, content: string) => Promise<void>;
  /** Reads one note's file; rejects with the core's error. */
  read: (vault: string, path: string) => Promise<string>;
  /** Told the unsaved notes whose last write failed, after every change of that list. */
  onFailures: (failures: SaveFailure[]) => void;
  /** Puts merged text into a note, in place of `ours` (the note's text the merge started from). */
  onMerged: (id: string, ours: string, merged: string) => void;
  /** Told what changed outside and how both versions were kept. */
  onOutsideChange: (change: OutsideChange) => void;
  /** True when a vault path already holds a note (a conflict copy must not replace one). */
  pathTaken: (path: string) => boolean;
  quietMs?: number;
  /** Notes that must never be written (their file could not be read as text). */
  isLocked?: (id: string) => boolean;
}

const failureKey = (vault: string, id: string) => `${vault}\n${id}`;

/** The core's error text for a file that does not exist (the system's own wording). */
export const MISSING_FILE_ERROR = 'No such file or directory';

export class SavePipeline {
  private readonly saved = new SavedTexts();
  private writing = new Map<string, string>();
  private failures = new Map<string, SaveFailure>();
  private generation = 0;
  private runs = new Set<Promise<void>>();
  /** Conflict copies written, which the note list may not show yet: never written over. */
  private readonly copies = new Set<string>();
  private readonly timer: Debouncer;
  private source: { vault: string; notes: () => readonly Note[] } | null = null;

  constructor(private readonly options: SavePipelineOptions) {
    this.timer = new Debouncer(options.clock, options.quietMs ?? SAVE_QUIET_MS, () => void this.run());
  }

  /**
   * Starts over with the given notes as the content on disk: when a vault opens, with its
   * listing, and with no vault open, where nothing is ever written. Failures of an earlier
   * vault stay reported until dismissed: those edits were not saved.
   */
  reset(notes: readonly Note[]): void {
    this.timer.cancel();
    this.generation += 1;
    this.source = null;
    this.saved.reset(notes);
    this.writing.clear();
  }

  /** Stops reporting the failures seen so far. */
  dismissFailures(): void {
    if (this.failures.size === 0) return;
    this.failures.clear();
    this.publishFailures();
  }

  /** Records content known to be on disk (a listing, or a note the core just created or moved). */
  markSaved(id: string, content: string): void {
    this.saved.set(id, content);
  }

  /** Carries what is known on disk for a note over to its new id (its file moved). */
  rename(oldId: string, newId: string): void {
    const content = this.saved.get(oldId);
    this.saved.delete(oldId);
    if (content !== undefined) this.saved.set(newId, content);
  }

  /** Forgets a note that no longer exists. */
  forget(id: string): void {
    this.saved.delete(id);
    if (this.source && this.failures.delete(failureKey(this.source.vault, id))) this.publishFailures();
  }

  /** The content last known on disk for a note, if any. */
  savedContent(id: string): string | undefined {
    return this.saved.get(id);
  }

  /** True when the note holds text that is not confirmed on disk. */
  hasUnsavedEdits(note: Note): boolean {
    return this.saved.get(note.id) !== note.content;
  }

  /** The note list changed with a vault open: restart the quiet period. */
  schedule(vault: string, notes: () => readonly Note[]): void {
    this.source = { vault, notes };
    this.timer.schedule();
  }

  /** Writes what is waiting now, and resolves once every write started so far has answered. */
  async flush(): Promise<void> {
    if (this.timer.pending) {
      this.timer.cancel();
      this.run();
    }
    while (this.runs.size > 0) await Promise.all([...this.runs]);
  }

  private run(): Promise<void> {
    const source = this.source;
    if (!source) return Promise.resolve();
    const generation = this.generation;
    // Looked over without a list per note: a large vault is gone through after every edit.
    const writes: Promise<void>[] = [];
    const notes = source.notes();
    this.saved.rebase(notes);
    for (const note of notes) {
      if (!this.hasUnsavedEdits(note) || this.writing.get(note.id) === note.content) continue;
      if (this.options.isLocked?.(note.id)) continue;
      writes.push(this.writeOne(source.vault, note, generation));
    }
    const run = Promise.all(writes).then(() => undefined);
    this.runs.add(run);
    void run.finally(() => this.runs.delete(run));
    return run;
  }

  private async writeOne(vault: string, note: Note, generation: number): Promise<void> {
    const { id, path } = note;
    const key = failureKey(vault, id);
    let content = note.content;
    this.writing.set(id, content);
    try {
      const disk = await this.readDisk(vault, path);
      if (generation !== this.generation) return;
      content = this.latestContent(id, content);
      content = await this.reconcile(vault, note, disk, content);
      this.writing.set(id, content);
      await this.options.write(vault, path, content);
      if (generation === this.generation) this.saved.set(id, content);
      if (this.failures.delete(key)) this.publishFailures();
    } catch (error) {
      this.failures.set(key, { vault, noteId: id, path, error: String(error) });
      this.publishFailures();
    } finally {
      if (generation === this.generation && this.writing.get(id) === content) this.writing.delete(id);
    }
  }

  /** The file's text, or null when it does not exist; other read failures stop the write. */
  private async readDisk(vault: string, path: string): Promise<string | null> {
    try {
      return await this.options.read(vault, path);
    } catch (error) {
      if (String(error) === MISSING_FILE_ERROR) return null;
      throw error;
    }
  }

  /** The note's text now: the user may have typed on while the file was read. */
  private latestContent(id: string, fallback: string): string {
    return this.source?.notes().find((note) => note.id === id)?.content ?? fallback;
  }

  /**
   * The text to write, given what is on disk: the note's own text when the disk still holds
   * what was last seen there, else the merge of both. When both changed the same lines the
   * disk's version is first kept in a conflict copy and the note keeps the user's text, so
   * the editor never swaps the text being typed for another one.
   */
  private async reconcile(vault: string, note: Note, disk: string | null, ours: string): Promise<string> {
    const base = this.saved.get(note.id);
    if (disk === null) {
      if (base !== undefined) this.options.onOutsideChange({ kind: 'deleted', vault, path: note.path });
      return ours;
    }
    if (disk === base || disk === ours) return ours;
    const outcome = mergeOutsideChange(base ?? '', ours, disk);
    if (outcome.kind === 'merged') {
      this.options.onMerged(note.id, ours, outcome.text);
      return outcome.text;
    }
    const taken = (path: string) => this.copies.has(`${vault}\n${path}`) || this.options.pathTaken(path);
    const copyPath = conflictCopyPath(note.path, new Date(this.options.clock.now()), taken);
    this.copies.add(`${vault}\n${copyPath}`);
    await this.options.write(vault, copyPath, disk);
    this.options.onOutsideChange({ kind: 'conflict', vault, path: note.path, copyPath });
    return ours;
  }

  private publishFailures(): void {
    this.options.onFailures([...this.failures.values()]);
  }
}
