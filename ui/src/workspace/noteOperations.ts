// The operations of the note tree, the top bar and the palette on notes and folders: through
// the vault commands in desktop mode with a vault open, on the in-memory lists otherwise.

import { noteFromRecord, type Note, type NoteRecord } from '../graph';
import { keepUnreadable, withRecord, withRenamedIds } from './unreadableNotes';
import {
  deleteFolderLocally,
  duplicateFolderLocally,
  duplicateNoteTitle,
  makeLocalNote,
  newNoteTitle,
  renameFolderLocally,
  renameNoteLocally,
  rewriteLinksAfterRename,
} from './localNotes';
import { cleanFolderPath, copyPathText, folderOf, joinPath, lastSegment, noteFileName } from './paths';
import type { NotesSlice } from './notesSlice';
import type { SavePipeline } from './savePipeline';
import type { WorkspaceDeps } from './store';
import type { VaultOpening, VaultOpenings } from './vaultOpenings';

/** What the operations work through: the notes slice, the open vault and the save pipeline. */
export interface OperationContext {
  deps: Pick<WorkspaceDeps, 'clock' | 'log' | 'ui'>;
  notes: NotesSlice;
  vaults: VaultOpenings;
  /** Desktop mode: the operations go through the core while a vault is open. */
  desktop: boolean;
  /** Switches the editor to editing, for a note made to be typed in. */
  startEditing(): void;
  closeNewFolderDialog(): void;
  saves: SavePipeline;
  flushSaves(): Promise<void>;
  reopenVault(): Promise<void>;
}

export class NoteOperations {
  private readonly notes: NotesSlice;

  constructor(private readonly context: OperationContext) {
    this.notes = context.notes;
  }

  /** The open vault in desktop mode, where operations go through the core; else null. */
  private opening(): VaultOpening | null {
    return this.context.desktop ? this.context.vaults.current() : null;
  }

  private now(): number {
    return this.context.deps.clock.now();
  }

  /** Puts a new note first, makes it active and switches the editor to editing. */
  private putFirst(note: Note): void {
    this.notes.putFirst(note);
    this.context.startEditing();
  }

  /** A note listed by the core, keeping the text held here: edits not yet written stay. */
  private fromCore(record: NoteRecord, held: Note, oldId: string): Note {
    this.context.saves.markSaved(record.path, record.content);
    this.notes.write({ unreadable: withRecord(this.notes.state.unreadable, oldId, record) });
    return { ...noteFromRecord(record, () => this.now()), content: held.content };
  }

  // ---- Notes ----------------------------------------------------------------------------

  async addNote(): Promise<void> {
    await this.createNote(newNoteTitle(this.notes.state.notes));
  }

  /**
   * Creates a note with the given title, puts it first and makes it active. A note already
   * stored under that title's file is made active instead, so nothing is ever written over it.
   */
  async createNote(title: string): Promise<void> {
    const fileName = `${title.trim() || 'Untitled'}.md`;
    const existing = this.notes.state.notes.find((note) => note.path === fileName);
    if (existing) {
      this.notes.select(existing.id);
      return;
    }
    const opening = this.opening();
    if (opening) {
      const created = await this.context.vaults.call<NoteRecord>(opening, 'create_note', { title }, 'Failed to create note in vault');
      if (created === null) return;
      if (created.ok) {
        this.context.saves.markSaved(created.value.path, created.value.content);
        this.putFirst(noteFromRecord(created.value, () => this.now()));
        return;
      }
    }
    this.putFirst(makeLocalNote(title, this.now()));
  }

  /** Opens the rename field on the given note (made active first), or on the active note. */
  startRename(id?: string): void {
    this.notes.startRename(id);
  }

  cancelRename(): void {
    this.notes.cancelRename();
  }

  /** Renames the active note to the field's text and points the other notes' links at it. */
  async commitRename(text: string): Promise<void> {
    this.notes.cancelRename();
    const note = this.notes.active();
    const newTitle = text.trim();
    if (!note || newTitle === '' || newTitle === note.title) return;
    let renamed: Note;
    const opening = this.opening();
    if (opening) {
      const answer = await this.context.vaults.call<NoteRecord>(opening, 'rename_note', { path: note.path, newTitle }, 'Failed to rename note');
      if (!answer?.ok) return;
      renamed = this.fromCore(answer.value, this.notes.find(note.id) ?? note, note.id);
    } else {
      renamed = renameNoteLocally(note, newTitle, this.now());
    }
    const notes = this.notes.state.notes.map((n) => (n.id === note.id ? renamed : n));
    const relinked = rewriteLinksAfterRename(notes, renamed.id, note.title, newTitle, this.now());
    this.notes.write({
      notes: keepUnreadable(notes, relinked, this.notes.state.unreadable),
      activeNoteId: renamed.id,
    });
  }

  async deleteActiveNote(): Promise<void> {
    const active = this.notes.active();
    if (active) await this.deleteNote(active.id);
  }

  async deleteNote(id: string): Promise<void> {
    const note = this.notes.find(id);
    if (!note || !(await this.confirm(`Delete "${note.title}"? This can't be undone.`))) return;
    const opening = this.opening();
    if (opening) {
      const answer = await this.context.vaults.call(opening, 'delete_note', { path: note.path }, 'Failed to delete note');
      if (!answer?.ok) return;
    }
    this.context.saves.forget(note.id);
    this.notes.remove(note.id);
  }

  async duplicateNote(id: string): Promise<void> {
    const note = this.notes.find(id);
    if (!note) return;
    const opening = this.opening();
    if (opening) {
      await this.context.flushSaves();
      const answer = await this.context.vaults.call(opening, 'duplicate_vault_item', { path: note.path }, 'Failed to duplicate note');
      if (answer?.ok) await this.reopen(opening);
      return;
    }
    const title = duplicateNoteTitle(note.title, this.notes.state.notes);
    this.putFirst(makeLocalNote(title, this.now(), folderOf(note.path), note.content));
  }

  /** Moves a note into a folder ("" is the vault root), refusing to cover another note. */
  async moveNote(id: string, targetFolder: string): Promise<void> {
    const note = this.notes.find(id);
    if (!note) return;
    const target = joinPath(targetFolder, noteFileName(note));
    if (target === note.path) return;
    if (this.notes.state.notes.some((other) => other.path === target)) {
      this.context.deps.ui.alert('A note with that filename already exists in the target folder.');
      return;
    }
    let moved: Note;
    const opening = this.opening();
    if (opening) {
      const answer = await this.context.vaults.call<NoteRecord>(opening, 'move_note', { path: note.path, targetFolder }, 'Failed to move note');
      if (!answer?.ok) return;
      moved = this.fromCore(answer.value, this.notes.find(id) ?? note, id);
    } else {
      moved = { ...note, id: target, path: target, updatedAt: new Date(this.now()).toISOString() };
    }
    this.notes.replace(id, moved);
  }

  // ---- Folders --------------------------------------------------------------------------

  /** The New Folder dialog's Create: closes the dialog once the folder exists. */
  async createFolder(text: string): Promise<void> {
    const path = cleanFolderPath(text);
    if (path === '') return;
    const { ui } = this.context.deps;
    if (this.notes.state.folders.includes(path)) {
      ui.alert('That folder already exists.');
      return;
    }
    let created = path;
    const opening = this.opening();
    if (opening) {
      const answer = await this.context.vaults.call<{ path: string }>(opening, 'create_folder', { path }, 'Failed to create folder');
      if (answer === null) return;
      if (!answer.ok) return ui.alert('Could not create that folder. Check the folder name and try again.');
      created = answer.value.path;
    }
    this.notes.addFolder(created);
    this.context.closeNewFolderDialog();
  }

  async renameFolder(path: string): Promise<void> {
    const name = lastSegment(path);
    const answer = (await this.context.deps.ui.prompt('Folder name', name))?.trim();
    if (!answer || answer === name) return;
    const opening = this.opening();
    if (opening) {
      await this.context.flushSaves();
      const done = await this.context.vaults.call(opening, 'rename_vault_folder', { path, newName: answer }, 'Failed to rename folder');
      if (done === null) return;
      if (!done.ok) return this.context.deps.ui.alert('Could not rename that folder.');
    }
    // Applied here in desktop mode too, so that no edit is written under the old path
    // before the vault has been listed again. The core drops slashes around the name.
    const newName = opening ? cleanFolderPath(answer) : answer;
    const { notes, folders, activeNoteId, unreadable } = this.notes.state;
    const result = renameFolderLocally({ notes: [...notes], folders: [...folders] }, path, newName);
    for (const [oldId, newId] of result.renamed) this.context.saves.rename(oldId, newId);
    this.notes.write({
      notes: result.notes,
      folders: result.folders,
      activeNoteId: result.renamed.get(activeNoteId) ?? activeNoteId,
      unreadable: withRenamedIds(unreadable, result.renamed),
    });
    if (opening) await this.reopen(opening);
  }

  async deleteFolder(path: string): Promise<void> {
    const question = `Delete folder "${path}" and everything inside it? This can't be undone.`;
    if (!(await this.confirm(question))) return;
    const opening = this.opening();
    if (opening) {
      const done = await this.context.vaults.call(opening, 'delete_vault_folder', { path }, 'Failed to delete folder');
      if (done === null) return;
      if (!done.ok) return this.context.deps.ui.alert('Could not delete that folder.');
    }
    const { notes, folders, activeNoteId } = this.notes.state;
    const result = deleteFolderLocally({ notes: [...notes], folders: [...folders] }, path);
    const stillThere = result.notes.some((note) => note.id === activeNoteId);
    this.notes.write({ ...result, activeNoteId: stillThere ? activeNoteId : (result.notes[0]?.id ?? '') });
    if (opening) await this.reopen(opening);
  }

  async duplicateFolder(path: string): Promise<void> {
    const opening = this.opening();
    if (opening) {
      await this.context.flushSaves();
      const done = await this.context.vaults.call(opening, 'duplicate_vault_item', { path }, 'Failed to duplicate folder');
      if (done === null) return;
      if (!done.ok) return this.context.deps.ui.alert('Could not duplicate that folder.');
      return this.reopen(opening);
    }
    const { notes, folders } = this.notes.state;
    this.notes.write(duplicateFolderLocally({ notes: [...notes], folders: [...folders] }, path, this.now()));
  }

  // ---- Items ----------------------------------------------------------------------------

  /** Shows a note or folder in the system file manager. */
  async revealItem(path: string): Promise<void> {
    const opening = this.opening();
    if (!opening) {
      this.context.deps.ui.alert('Revealing items is available after opening a vault in the Velloran desktop app.');
      return;
    }
    await this.context.vaults.call(opening, 'reveal_vault_item', { path }, 'Failed to reveal item');
  }

  /** Puts the item's full path on the clipboard. */
  async copyPath(path: string): Promise<void> {
    const text = copyPathText(this.context.vaults.current()?.vault ?? null, path);
    try {
      await this.context.deps.ui.writeClipboard(text);
    } catch (error) {
      this.context.deps.log('Failed to copy path', error);
    }
  }

  private async confirm(question: string): Promise<boolean> {
    try {
      return (await this.context.deps.ui.confirm(question)) === true;
    } catch {
      return false;
    }
  }

  /** Lists the vault afresh after an operation whose effects the core knows best. */
  private async reopen(opening: VaultOpening): Promise<void> {
    if (!this.context.vaults.isCurrent(opening)) return;
    try {
      await this.context.reopenVault();
    } catch (error) {
      this.context.deps.log('Failed to open vault', error);
    }
  }
}
