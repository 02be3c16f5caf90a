import { describe, expect, it } from 'vitest';
import type { WorkspaceStore } from '../../src/workspace/store';
import { FakeCore, openedVault, settle } from './fakes';

const VAULT = '/home/me/Notes';

describe('notes and folders in desktop mode', () => {
  it('a new note is created in the vault and put first', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    const { store } = await openedVault(core, VAULT);
    await store.addNote();
    expect(core.callsOf('create_note')).toEqual([{ vault: VAULT, title: 'New Note 2' }]);
    expect(store.activeNote()?.id).toBe('New Note 2.md');
    expect(store.getState().notes.map((n) => n.id)).toEqual(['New Note 2.md', 'A.md']);
  });

  it('a note the vault refuses is made locally, written by the save pipeline and stays active', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    const { store, clock, logs } = await openedVault(core, VAULT);
    core.fail.set('create_note', 'a note with that name already exists');
    await store.addNote();
    expect(logs).toEqual(['Failed to create note in vault']);
    // A listing before the write keeps the note that exists only here.
    core.emitChange();
    await settle();
    expect(store.activeNote()?.title).toBe('New Note 2');
    await clock.advance(400);
    expect(core.files.get('New Note 2.md')).toBe('# New Note 2\n\n');
    core.emitChange();
    await settle();
    expect(store.activeNote()?.id).toBe('New Note 2.md');
    expect(store.getState().notes).toHaveLength(2);
  });

  it('renaming goes through the vault; the other notes are rewritten on disk 400 ms later', async () => {
    const core = new FakeCore({ 'docs/Old.md': '# Old\n', 'Ref.md': 'see [[Old]]\n', 'Other.md': 'none\n' });
    const { store, clock } = await openedVault(core, VAULT);
    store.notesOps.startRename('docs/Old.md');
    await store.notesOps.commitRename('New');
    expect(core.callsOf('rename_note')).toEqual([{ vault: VAULT, path: 'docs/Old.md', newTitle: 'New' }]);
    expect(store.getState().activeNoteId).toBe('docs/New.md');
    await clock.advance(400);
    expect(core.callsOf('write_note')).toEqual([{ vault: VAULT, path: 'Ref.md', content: 'see [[New]]\n' }]);
  });

  it('a refused rename, delete or move is logged and changes nothing', async () => {
    const core = new FakeCore({ 'A.md': '# A\n', 'f/B.md': '# B\n' });
    const { store, logs } = await openedVault(core, VAULT);
    const before = store.getState().notes;
    for (const command of ['rename_note', 'delete_note', 'move_note']) core.fail.set(command, 'Permission denied');
    store.startRename();
    await store.notesOps.commitRename('Z');
    await store.notesOps.deleteNote('A.md');
    await store.notesOps.moveNote('f/B.md', '');
    expect(logs).toEqual(['Failed to rename note', 'Failed to delete note', 'Failed to move note']);
    expect(store.getState().notes).toBe(before);
  });

  it('a move goes through the vault and the moved note stays active under its new id', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' }, ['archive']);
    const { store } = await openedVault(core, VAULT);
    await store.notesOps.moveNote('A.md', 'archive');
    expect(core.callsOf('move_note')).toEqual([{ vault: VAULT, path: 'A.md', targetFolder: 'archive' }]);
    expect(store.getState().activeNoteId).toBe('archive/A.md');
    expect([...core.files.keys()]).toEqual(['archive/A.md']);
  });

  it('folder operations reopen the vault: the listing comes back and all folders collapse', async () => {
    const core = new FakeCore({ 'a/b/c.md': 'c\n', 'z.md': 'z\n' }, ['a', 'a/b']);
    const { store, ui } = await openedVault(core, VAULT);
    const collapse = store.getState().collapseAllRequest;
    ui.promptAnswer = 'renamed';
    await store.notesOps.renameFolder('a');
    expect(core.callsOf('rename_vault_folder')).toEqual([{ vault: VAULT, path: 'a', newName: 'renamed' }]);
    expect(store.getState().folders).toEqual(['renamed', 'renamed/b']);
    expect(store.getState().collapseAllRequest).toBe(collapse + 1);
    await store.notesOps.deleteFolder('renamed');
    expect(store.getState().notes.map((n) => n.id)).toEqual(['z.md']);
    expect(store.getState().collapseAllRequest).toBe(collapse + 2);
  });

  it('an edit waiting inside a renamed folder is written to its new path, never the old one', async () => {
    const core = new FakeCore({ 'a/n.md': 'n\n' }, ['a']);
    const { store, ui, clock } = await openedVault(core, VAULT);
    core.hold('rename_vault_folder');
    store.replaceActiveContent('n edited\n');
    ui.promptAnswer = 'b';
    const renaming = store.notesOps.renameFolder('a');
    await settle();
    store.replaceActiveContent('n edited again\n');
    core.release('rename_vault_folder', true);
    await renaming;
    await clock.advance(400);
    expect([...core.files]).toEqual([['b/n.md', 'n edited again\n']]);
  });

  it('refused folder operations alert with their fixed texts', async () => {
    const core = new FakeCore({ 'a/n.md': 'n\n' }, ['a']);
    const { store, ui, logs } = await openedVault(core, VAULT);
    for (const command of ['create_folder', 'rename_vault_folder', 'delete_vault_folder', 'duplicate_vault_item']) {
      core.fail.set(command, 'Permission denied');
    }
    ui.promptAnswer = 'b';
    await store.notesOps.createFolder('x');
    await store.notesOps.renameFolder('a');
    await store.notesOps.deleteFolder('a');
    await store.notesOps.duplicateFolder('a');
    await store.notesOps.duplicateNote('a/n.md');
    expect(ui.alerts).toEqual([
      'Could not create that folder. Check the folder name and try again.',
      'Could not rename that folder.',
      'Could not delete that folder.',
      'Could not duplicate that folder.',
    ]);
    expect(logs).toEqual([
      'Failed to create folder',
      'Failed to rename folder',
      'Failed to delete folder',
      'Failed to duplicate folder',
      'Failed to duplicate note',
    ]);
    expect(store.getState().folders).toEqual(['a']);
  });

  it('View in Finder reveals the item and logs a failure', async () => {
    const core = new FakeCore({ 'a/n.md': 'n\n' });
    const { store, logs } = await openedVault(core, VAULT);
    await store.notesOps.revealItem('a');
    core.fail.set('reveal_vault_item', 'could not reveal item');
    await store.notesOps.revealItem('a/n.md');
    expect(core.callsOf('reveal_vault_item')).toEqual([
      { vault: VAULT, path: 'a' },
      { vault: VAULT, path: 'a/n.md' },
    ]);
    expect(logs).toEqual(['Failed to reveal item']);
  });

  const lateAnswers: { command: string; run: (store: WorkspaceStore) => Promise<void> }[] = [
    { command: 'create_note', run: (store) => store.notesOps.createNote('Late') },
    { command: 'rename_note', run: (store) => store.notesOps.commitRename('Late') },
    { command: 'move_note', run: (store) => store.notesOps.moveNote('a/n.md', '') },
    { command: 'delete_note', run: (store) => store.notesOps.deleteNote('a/n.md') },
    { command: 'create_folder', run: (store) => store.notesOps.createFolder('late') },
    { command: 'rename_vault_folder', run: (store) => store.notesOps.renameFolder('a') },
    { command: 'delete_vault_folder', run: (store) => store.notesOps.deleteFolder('a') },
    { command: 'duplicate_vault_item', run: (store) => store.notesOps.duplicateFolder('a') },
  ];

  it.each(lateAnswers.flatMap((row) => [false, true].map((fails) => ({ ...row, fails }))))(
    'an answer to $command (failed: $fails) that comes after another vault was opened changes nothing there',
    async ({ command, run, fails }) => {
      const core = new FakeCore({ 'a/n.md': 'n\n' }, ['a']);
      core.otherVaults.set('/vaults/two', new Map([['Two.md', 'two\n']]));
      const { store, ui, logs, clock } = await openedVault(core, VAULT);
      store.selectNote('a/n.md');
      ui.promptAnswer = 'b';
      core.hold(command);
      if (fails) core.fail.set(command, 'Permission denied');
      const operation = run(store);
      await settle();
      core.folders.clear();
      await store.openVaultByPath('/vaults/two');
      const listed = core.callsOf('list_notes').length;
      core.release(command, true);
      await operation;
      await clock.advance(1000);
      expect(store.getState()).toMatchObject({ vaultPath: '/vaults/two', activeNoteId: 'Two.md', folders: [] });
      expect(store.getState().notes.map((note) => note.id)).toEqual(['Two.md']);
      expect(core.callsOf('list_notes')).toHaveLength(listed);
      expect(core.callsOf('write_note')).toEqual([]);
      expect([ui.alerts, logs]).toEqual([[], []]);
    },
  );
});
