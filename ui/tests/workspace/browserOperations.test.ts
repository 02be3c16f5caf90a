import { describe, expect, it } from 'vitest';
import type { Note } from '../../src/graph';
import { copyPathText } from '../../src/workspace/paths';
import { NOTES_CACHE_QUIET_MS } from '../../src/workspace/store';
import { STORAGE_KEYS } from '../../src/workspace/webStorage';
import { harness, MemoryStorage, START } from './fakes';

const stamp = new Date(START).toISOString();

function note(path: string, content = ''): Note {
  const title = path.replace(/^.*\//, '').replace(/\.md$/, '');
  return { id: path, title, path, content, updatedAt: stamp };
}

/** A started browser-mode store whose cache holds the given notes. */
async function browserWith(notes: Note[]) {
  const storage = new MemoryStorage();
  storage.items.set(STORAGE_KEYS.notes, JSON.stringify(notes));
  storage.items.set(STORAGE_KEYS.setupCompleted, '1');
  const h = harness({ storage });
  await h.store.start();
  return h;
}

const ids = (notes: readonly Note[]) => notes.map((n) => n.id);

describe('notes in browser mode', () => {
  it('a new note is put first, made active, switches to editing and is cached', async () => {
    const { store, storage, clock } = await browserWith([note('A.md')]);
    store.setEditorMode('preview');
    await store.addNote();
    const made = store.getState().notes[0];
    expect(made).toEqual({
      id: `new-note-2-${clock.now()}`,
      title: 'New Note 2',
      path: 'New Note 2.md',
      content: '# New Note 2\n\n',
      updatedAt: stamp,
    });
    expect(store.activeNote()).toBe(made);
    expect(store.getState().prefs.editorMode).toBe('edit');
    expect(JSON.parse(storage.getItem(STORAGE_KEYS.notes)!)[0].title).toBe('New Note 2');
  });

  it('duplicating Plan next to Plan copy and Plan copy 2 yields Plan copy 3 in the same folder', async () => {
    const { store } = await browserWith([note('work/Plan.md', 'plan text'), note('Plan copy.md'), note('Plan copy 2.md')]);
    await store.notesOps.duplicateNote('work/Plan.md');
    const copy = store.getState().notes[0];
    expect([copy.title, copy.path, copy.content]).toEqual(['Plan copy 3', 'work/Plan copy 3.md', 'plan text']);
    expect(store.activeNote()).toBe(copy);
  });

  it('renaming a note keeps its id, renames its file in its folder and rewrites links in the other notes', async () => {
    const { store } = await browserWith([note('a/Old.md', '# Old'), note('B.md', 'see [[Old]] and [[Old#Part|alias]]'), note('C.md', 'no link')]);
    store.notesOps.startRename('a/Old.md');
    expect(store.getState().renaming).toBe(true);
    await store.notesOps.commitRename('  New  ');
    const [renamed, linking, plain] = store.getState().notes;
    expect([renamed.id, renamed.title, renamed.path]).toEqual(['a/Old.md', 'New', 'a/New.md']);
    expect(linking.content).toBe('see [[New]] and [[New#Part|alias]]');
    expect(plain.updatedAt).toBe(stamp);
    expect(store.getState().renaming).toBe(false);
  });

  it.each([[''], ['   '], ['Old']])('renaming to "%s" changes nothing', async (title) => {
    const { store } = await browserWith([note('Old.md'), note('B.md', '[[Old]]')]);
    const before = store.getState().notes;
    store.startRename();
    await store.notesOps.commitRename(title);
    expect(store.getState().notes).toBe(before);
  });

  it('deleting waits for the answer: no keeps the note, yes removes it and activates the first note', async () => {
    const { store, ui } = await browserWith([note('A.md'), note('B.md'), note('C.md')]);
    store.selectNote('B.md');
    ui.answer = false;
    await store.deleteActiveNote();
    expect(ids(store.getState().notes)).toEqual(['A.md', 'B.md', 'C.md']);
    ui.answer = true;
    await store.notesOps.deleteNote('B.md');
    expect(ui.questions).toEqual(['Delete "B"? This can\'t be undone.', 'Delete "B"? This can\'t be undone.']);
    expect(ids(store.getState().notes)).toEqual(['A.md', 'C.md']);
    expect(store.getState().activeNoteId).toBe('A.md');
  });

  it('moving a note changes its id and path, keeps it active, and refuses to cover another note', async () => {
    const { store, ui } = await browserWith([note('notes/x.md'), note('x.md'), note('y.md')]);
    store.selectNote('y.md');
    await store.notesOps.moveNote('y.md', 'notes');
    expect(store.getState().activeNoteId).toBe('notes/y.md');
    expect(store.activeNote()?.path).toBe('notes/y.md');

    await store.notesOps.moveNote('notes/x.md', 'notes');
    expect(ui.alerts).toEqual([]);
    await store.notesOps.moveNote('notes/x.md', '');
    expect(ui.alerts).toEqual(['A note with that filename already exists in the target folder.']);
    expect(ids(store.getState().notes)).toEqual(['notes/x.md', 'x.md', 'notes/y.md']);
  });
});

describe('folders in browser mode', () => {
  it.each([
    ['/Projects/', 'Projects'],
    ['  a/b/d ', 'a/b/d'],
  ])('New Folder with "%s" creates %s, reveals it and closes the dialog', async (text, path) => {
    const { store } = await browserWith([note('A.md')]);
    store.setDialog('newFolder', true);
    await store.notesOps.createFolder(text);
    expect(store.getState().folders).toContain(path);
    expect(store.getState().folderToReveal).toEqual({ path });
    expect(store.getState().dialogs.newFolder).toBe(false);
  });

  it('New Folder refuses a bare slash silently and an existing folder with an alert, staying open', async () => {
    const { store, ui } = await browserWith([note('A.md')]);
    await store.notesOps.createFolder('Projects');
    store.setDialog('newFolder', true);
    await store.notesOps.createFolder('/');
    await store.notesOps.createFolder('Projects');
    expect(ui.alerts).toEqual(['That folder already exists.']);
    expect(store.getState().dialogs.newFolder).toBe(true);
    expect(store.getState().folders).toEqual(['Projects']);
  });

  it('renaming a folder moves its folders and notes, which take their new paths as ids', async () => {
    const { store, ui } = await browserWith([note('a/b/c.md'), note('a/x.md'), note('ab/y.md')]);
    await store.notesOps.createFolder('a');
    await store.notesOps.createFolder('a/b');
    await store.notesOps.createFolder('ab');
    store.selectNote('a/b/c.md');
    ui.promptAnswer = ' z ';
    await store.notesOps.renameFolder('a');
    expect(ui.prompts).toEqual([{ label: 'Folder name', initial: 'a' }]);
    expect(store.getState().folders).toEqual(['ab', 'z', 'z/b']);
    expect(ids(store.getState().notes)).toEqual(['z/b/c.md', 'z/x.md', 'ab/y.md']);
    expect(store.getState().activeNoteId).toBe('z/b/c.md');
  });

  it('renaming a nested folder keeps its parent', async () => {
    const { store, ui } = await browserWith([note('a/b/c.md')]);
    ui.promptAnswer = 'renamed';
    await store.notesOps.renameFolder('a/b');
    expect(ids(store.getState().notes)).toEqual(['a/renamed/c.md']);
  });

  it('deleting a folder asks, then removes it, the folders and notes below it, and moves the active note', async () => {
    const { store, ui } = await browserWith([note('a/b/c.md'), note('a/x.md'), note('ab/y.md')]);
    await store.notesOps.createFolder('a/b');
    store.selectNote('a/x.md');
    await store.notesOps.deleteFolder('a');
    expect(ui.questions).toEqual(['Delete folder "a" and everything inside it? This can\'t be undone.']);
    expect(ids(store.getState().notes)).toEqual(['ab/y.md']);
    expect(store.getState().folders).toEqual([]);
    expect(store.getState().activeNoteId).toBe('ab/y.md');
  });

  it('duplicating a folder copies its folders and notes under the first free " copy" name', async () => {
    const { store, clock } = await browserWith([note('a/b/c.md', 'c text'), note('a/x.md')]);
    await store.notesOps.createFolder('a');
    await store.notesOps.createFolder('a/b');
    await store.notesOps.createFolder('a copy');
    clock.time += 5000;
    await store.notesOps.duplicateFolder('a');
    const state = store.getState();
    expect(state.folders).toEqual(['a', 'a copy', 'a copy 2', 'a copy 2/b', 'a/b']);
    expect(ids(state.notes).slice(0, 2)).toEqual(['a copy 2/b/c.md', 'a copy 2/x.md']);
    expect(state.notes[0].content).toBe('c text');
    expect(state.notes[0].updatedAt).toBe(new Date(clock.time).toISOString());
  });
});

describe('items', () => {
  it.each([
    [null, 'folder/note.md', 'folder/note.md'],
    ['D:\\Vault\\', 'folder/note.md', 'D:\\Vault/folder/note.md'],
    ['/home/me/Notes/', 'a', '/home/me/Notes/a'],
    ['/home/me/Notes', 'a/b.md', '/home/me/Notes/a/b.md'],
  ])('Copy Path in the vault %s of %s copies %s', (vault, item, copied) => {
    expect(copyPathText(vault, item)).toBe(copied);
  });

  it('Copy Path without a vault copies the item path and logs a refused clipboard', async () => {
    const { store, ui, logs } = await browserWith([note('f/n.md')]);
    await store.notesOps.copyPath('f/n.md');
    expect(ui.clipboard).toBe('f/n.md');
    ui.clipboardFails = true;
    await store.notesOps.copyPath('f/n.md');
    expect(logs).toEqual(['Failed to copy path']);
  });

  it('View in Finder without a vault explains that it needs a vault in the desktop app', async () => {
    const { store, ui, core } = await browserWith([note('n.md')]);
    await store.notesOps.revealItem('n.md');
    expect(ui.alerts).toEqual(['Revealing items is available after opening a vault in the Velloran desktop app.']);
    expect(core.calls).toEqual([]);
  });
});

describe('the notes cache while typing', () => {
  const cachedContent = (storage: MemoryStorage) => JSON.parse(storage.getItem(STORAGE_KEYS.notes)!)[0].content;

  it('is rewritten once the keys pause, with the latest text', async () => {
    const { store, storage, clock } = await browserWith([note('A.md', 'a')]);
    store.replaceActiveContent('ab');
    await clock.advance(NOTES_CACHE_QUIET_MS - 1);
    store.replaceActiveContent('abc');
    await clock.advance(NOTES_CACHE_QUIET_MS - 1);
    expect(cachedContent(storage)).toBe('a');
    await clock.advance(1);
    expect(cachedContent(storage)).toBe('abc');
  });

  it('is written at once when the page goes away or the note list changes otherwise', async () => {
    const { store, storage } = await browserWith([note('A.md', 'a')]);
    store.replaceActiveContent('typed');
    await store.flushSaves();
    expect(cachedContent(storage)).toBe('typed');

    store.replaceActiveContent('typed more');
    await store.addNote();
    const cached = JSON.parse(storage.getItem(STORAGE_KEYS.notes)!);
    expect(cached.map((n: Note) => n.content)).toEqual(['# New Note 2\n\n', 'typed more']);
  });
});
