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
  sortFolders,
} from './localNotes';
import { cleanFolderPath, copyPathText, folderOf, joinPath, lastSegment, noteFileName } from './paths';
import type { SavePipeline } from './savePipeline';
import type { WorkspaceDeps, WorkspaceState } from './store';

/** The part of the store the operations work through. */
export interface OperationContext {
  deps: WorkspaceDeps;
  state(): WorkspaceState;
  update(patch: Partial<WorkspaceState>): void;
  saves: SavePipeline;
  flushSaves(): Promise<void>;
  reopenVault(): Promise<void>;
}

export class NoteOperations {
  constructor(private readonly context: OperationContext) {}

  /** The open vault in desktop mode, where operations go through the core; else null. */
  private vault(): string | null {
    const { desktop, vaultPath } = this.context.state();
    return desktop ? vaultPath : null;
  }

  private now(): number {
    return this.context.deps.clock.now();
  }

  private find(id: string): Note | undefined {
    return this.context.state().notes.find((note) => note.id === id);
  }

  /** Puts a note first, makes it active and switches the editor to editing. */
  private putFirst(note: Note): void {
    const { notes, prefs } = this.context.state();
    this.context.update({
      notes: [note, ...notes],
      activeNoteId: note.id,
      prefs: { ...prefs, editorMode: 'edit' },
      renaming: false,
    });
  }

  /** A note listed by the core, keeping the text held here: edits not yet written stay. */
  private fromCore(record: NoteRecord, held: Note, oldId: string): Note {
    this.context.saves.markSaved(record.path, record.content);
    this.context.update({ unreadable: withRecord(this.context.state().unreadable, oldId, record) });
    return { ...noteFromRecord(record, () => this.now()), content: held.content };
  }

  private async vaultCall(command: string, args: Record<string, unknown>, failure: string): Promise<{ ok: boolean; value?: unknown }> {
    try {
      return { ok: true, value: await this.context.deps.invoke(command, args) };
    } catch (error) {
      this.context.deps.log(failure, error);
      return { ok: false };
    }
  }

  // ---- Notes ----------------------------------------------------------------------------

  async addNote(): Promise<void> {
    await this.createNote(newNoteTitle(this.context.state().notes));
  }

  /**
   * Creates a note with the given title, puts it first and makes it active. A note already
   * stored under that title's file is made active instead, so nothing is ever written over it.
   */
  async createNote(title: string): Promise<void> {
    const fileName = `${title.trim() || 'Untitled'}.md`;
    const existing = this.context.state().notes.find((note) => note.path === fileName);
    if (existing) {
      this.context.update({ activeNoteId: existing.id, renaming: false });
      return;
    }
    const vault = this.vault();
    if (vault) {
      const created = await this.vaultCall('create_note', { vault, title }, 'Failed to create note in vault');
      if (this.context.state().vaultPath !== vault) return;
      if (created.ok) {
        const record = created.value as NoteRecord;
        this.context.saves.markSaved(record.path, record.content);
        this.putFirst(noteFromRecord(record, () => this.now()));
        return;
      }
    }
    this.putFirst(makeLocalNote(title, this.now()));
  }

  /** Opens the rename field on the given note (made active first), or on the active note. */
  startRename(id?: string): void {
    const { notes, activeNoteId } = this.context.state();
    if (notes.length === 0) return;
    this.context.update({ activeNoteId: id ?? activeNoteId, renaming: true });
  }

  cancelRename(): void {
    this.context.update({ renaming: false });
  }

  /** Renames the active note to the field's text and points the other notes' links at it. */
  async commitRename(text: string): Promise<void> {
    this.context.update({ renaming: false });
    const state = this.context.state();
    const note = state.notes.find((n) => n.id === state.activeNoteId) ?? state.notes[0];
    const newTitle = text.trim();
    if (!note || newTitle === '' || newTitle === note.title) return;
    let renamed: Note;
    const vault = this.vault();
    if (vault) {
      const answer = await this.vaultCall('rename_note', { vault, path: note.path, newTitle }, 'Failed to rename note');
      if (!answer.ok || this.context.state().vaultPath !== vault) return;
      renamed = this.fromCore(answer.value as NoteRecord, this.find(note.id) ?? note, note.id);
    } else {
      renamed = renameNoteLocally(note, newTitle, this.now());
    }
    const notes = this.context.state().notes.map((n) => (n.id === note.id ? renamed : n));
    const relinked = rewriteLinksAfterRename(notes, renamed.id, note.title, newTitle, this.now());
    this.context.update({
      notes: keepUnreadable(notes, relinked, this.context.state().unreadable),
      activeNoteId: renamed.id,
    });
  }

  async deleteActiveNote(): Promise<void> {
    const { notes, activeNoteId } = this.context.state();
    const active = notes.find((note) => note.id === activeNoteId) ?? notes[0];
    if (active) await this.deleteNote(active.id);
  }

  async deleteNote(id: string): Promise<void> {
    const note = this.find(id);
    if (!note || !(await this.confirm(`Delete "${note.title}"? This can't be undone.`))) return;
    const vault = this.vault();
    if (vault) {
      const answer = await this.vaultCall('delete_note', { vault, path: note.path }, 'Failed to delete note');
      if (!answer.ok || this.context.state().vaultPath !== vault) return;
    }
    this.context.saves.forget(note.id);
    const notes = this.context.state().notes.filter((n) => n.id !== note.id);
    this.context.update({ notes, activeNoteId: notes[0]?.id ?? '', renaming: false });
  }

  async duplicateNote(id: string): Promise<void> {
    const note = this.find(id);
    if (!note) return;
    const vault = this.vault();
    if (vault) {
      await this.context.flushSaves();
      const answer = await this.vaultCall('duplicate_vault_item', { vault, path: note.path }, 'Failed to duplicate note');
      if (answer.ok) await this.reopen(vault);
      return;
    }
    const title = duplicateNoteTitle(note.title, this.context.state().notes);
    this.putFirst(makeLocalNote(title, this.now(), folderOf(note.path), note.content));
  }

  /** Moves a note into a folder ("" is the vault root), refusing to cover another note. */
  async moveNote(id: string, targetFolder: string): Promise<void> {
    const note = this.find(id);
    if (!note) return;
    const target = joinPath(targetFolder, noteFileName(note));
    if (target === note.path) return;
    if (this.context.state().notes.some((other) => other.path === target)) {
      this.context.deps.ui.alert('A note with that filename already exists in the target folder.');
      return;
    }
    let moved: Note;
    const vault = this.vault();
    if (vault) {
      const answer = await this.vaultCall('move_note', { vault, path: note.path, targetFolder }, 'Failed to move note');
      if (!answer.ok || this.context.state().vaultPath !== vault) return;
      moved = this.fromCore(answer.value as NoteRecord, this.find(id) ?? note, id);
    } else {
      moved = { ...note, id: target, path: target, updatedAt: new Date(this.now()).toISOString() };
    }
    const { notes, activeNoteId } = this.context.state();
    this.context.update({
      notes: notes.map((n) => (n.id === id ? moved : n)),
      activeNoteId: activeNoteId === id ? moved.id : activeNoteId,
    });
  }

  // ---- Folders --------------------------------------------------------------------------

  /** The New Folder dialog's Create: closes the dialog once the folder exists. */
  async createFolder(text: string): Promise<void> {
    const path = cleanFolderPath(text);
    if (path === '') return;
    const { ui, log } = this.context.deps;
    if (this.context.state().folders.includes(path)) {
      ui.alert('That folder already exists.');
      return;
    }
    let created = path;
    const vault = this.vault();
    if (vault) {
      try {
        created = ((await this.context.deps.invoke('create_folder', { vault, path })) as { path: string }).path;
      } catch (error) {
        log('Failed to create folder', error);
        ui.alert('Could not create that folder. Check the folder name and try again.');
        return;
      }
      if (this.context.state().vaultPath !== vault) return;
    }
    const { folders, dialogs } = this.context.state();
    this.context.update({
      folders: folders.includes(created) ? folders : sortFolders([...folders, created]),
      folderToReveal: { path: created },
      dialogs: { ...dialogs, newFolder: false },
    });
  }

  async renameFolder(path: string): Promise<void> {
    const name = lastSegment(path);
    const answer = (await this.context.deps.ui.prompt('Folder name', name))?.trim();
    if (!answer || answer === name) return;
    const vault = this.vault();
    if (vault) {
      await this.context.flushSaves();
      const done = await this.vaultCall('rename_vault_folder', { vault, path, newName: answer }, 'Failed to rename folder');
      if (!done.ok) return this.context.deps.ui.alert('Could not rename that folder.');
      if (this.context.state().vaultPath !== vault) return;
    }
    // Applied here in desktop mode too, so that no edit is written under the old path
    // before the vault has been listed again. The core drops slashes around the name.
    const newName = vault ? cleanFolderPath(answer) : answer;
    const { notes, folders, activeNoteId } = this.context.state();
    const result = renameFolderLocally({ notes: [...notes], folders: [...folders] }, path, newName);
    for (const [oldId, newId] of result.renamed) this.context.saves.rename(oldId, newId);
    this.context.update({
      notes: result.notes,
      folders: result.folders,
      activeNoteId: result.renamed.get(activeNoteId) ?? activeNoteId,
      unreadable: withRenamedIds(this.context.state().unreadable, result.renamed),
    });
    if (vault) await this.reopen(vault);
  }

  async deleteFolder(path: string): Promise<void> {
    const question = `Delete folder "${path}" and everything inside it? This can't be undone.`;
    if (!(await this.confirm(question))) return;
    const vault = this.vault();
    if (vault) {
      const done = await this.vaultCall('delete_vault_folder', { vault, path }, 'Failed to delete folder');
      if (!done.ok) return this.context.deps.ui.alert('Could not delete that folder.');
      if (this.context.state().vaultPath !== vault) return;
    }
    const { notes, folders, activeNoteId } = this.context.state();
    const result = deleteFolderLocally({ notes: [...notes], folders: [...folders] }, path);
    const stillThere = result.notes.some((note) => note.id === activeNoteId);
    this.context.update({ ...result, activeNoteId: stillThere ? activeNoteId : (result.notes[0]?.id ?? '') });
    if (vault) await this.reopen(vault);
  }

  async duplicateFolder(path: string): Promise<void> {
    const vault = this.vault();
    if (vault) {
      await this.context.flushSaves();
      const done = await this.vaultCall('duplicate_vault_item', { vault, path }, 'Failed to duplicate folder');
      if (!done.ok) return this.context.deps.ui.alert('Could not duplicate that folder.');
      return this.reopen(vault);
    }
    const { notes, folders } = this.context.state();
    this.context.update(duplicateFolderLocally({ notes: [...notes], folders: [...folders] }, path, this.now()));
  }

  // ---- Items ----------------------------------------------------------------------------

  /** Shows a note or folder in the system file manager. */
  async revealItem(path: string): Promise<void> {
    const vault = this.vault();
    if (!vault) {
      this.context.deps.ui.alert('Revealing items is available after opening a vault in the Velloran desktop app.');
      return;
    }
    await this.vaultCall('reveal_vault_item', { vault, path }, 'Failed to reveal item');
  }

  /** Puts the item's full path on the clipboard. */
  async copyPath(path: string): Promise<void> {
    const text = copyPathText(this.context.state().vaultPath, path);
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

  private async reopen(vault: string): Promise<void> {
    if (this.context.state().vaultPath !== vault) return;
    try {
      await this.context.reopenVault();
    } catch (error) {
      this.context.deps.log('Failed to open vault', error);
    }
  }
}
