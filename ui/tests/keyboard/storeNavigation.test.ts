import { describe, expect, it } from 'vitest';
import { findBacklinks, type Note } from '../../src/graph';
import { STORAGE_KEYS } from '../../src/workspace/webStorage';
import { FakeCore, harness, MemoryStorage, openedVault, START } from '../workspace/fakes';

function note(path: string, content = ''): Note {
  const title = path.replace(/^.*\//, '').replace(/\.md$/, '');
  return { id: path, title, path, content, updatedAt: new Date(START).toISOString() };
}

async function browserWith(notes: Note[]) {
  const storage = new MemoryStorage();
  storage.items.set(STORAGE_KEYS.notes, JSON.stringify(notes));
  storage.items.set(STORAGE_KEYS.activeNote, notes[0].id);
  storage.items.set(STORAGE_KEYS.setupCompleted, '1');
  const h = harness({ storage });
  await h.store.start();
  return h;
}

describe('opening and creating notes from links and the keyboard', () => {
  it('following an unresolved link creates the note, opens it for typing and resolves the backlink', async () => {
    const { store } = await browserWith([note('Guide.md', 'see [[ Plan B ]]'), note('Other.md')]);
    store.setEditorMode('preview');
    const before = store.getState().editorFocus.serial;
    await store.openLinkTarget(' Plan B ');
    const created = store.activeNote()!;
    expect([created.title, created.path, created.content]).toEqual(['Plan B', 'Plan B.md', '# Plan B\n\n']);
    expect(findBacklinks(store.getState().notes, created.title).map((n) => n.id)).toEqual(['Guide.md']);
    expect(store.getState().prefs.editorMode).toBe('edit');
    expect(store.getState().editorFocus).toEqual({ serial: before + 1, atEnd: true });
  });

  it('following a resolved link opens its note without creating one', async () => {
    const { store } = await browserWith([note('Guide.md', 'see [[Other]]'), note('Other.md')]);
    await store.openLinkTarget('Other');
    expect(store.activeNote()?.id).toBe('Other.md');
    expect(store.getState().notes).toHaveLength(2);
    expect(store.getState().editorFocus.atEnd).toBe(false);
  });

  it('creating a title whose file exists opens that note instead of writing over it', async () => {
    const { store } = await browserWith([note('Guide.md'), note('Other.md', 'mine')]);
    await store.createNoteTitled('  Other ');
    expect(store.activeNote()?.content).toBe('mine');
    expect(store.getState().notes).toHaveLength(2);
  });

  it('creates the linked note through the core in desktop mode', async () => {
    const core = new FakeCore({ 'Guide.md': 'see [[Plan]]\n' });
    const { store } = await openedVault(core, '/v');
    await store.openLinkTarget('Plan');
    expect(core.callsOf('create_note')).toEqual([{ vault: '/v', title: 'Plan' }]);
    expect(store.activeNote()?.id).toBe('Plan.md');
  });

  it('goes back and forward through the notes opened, recent first', async () => {
    const { store } = await browserWith([note('A.md'), note('B.md'), note('C.md')]);
    store.openNote('B.md');
    store.openNote('C.md');
    store.goBack();
    expect(store.activeNote()?.id).toBe('B.md');
    store.goBack();
    store.goBack();
    expect(store.activeNote()?.id).toBe('A.md');
    store.goForward();
    expect(store.activeNote()?.id).toBe('B.md');
    store.openNote('A.md');
    store.goForward();
    expect(store.activeNote()?.id).toBe('A.md');
    expect(store.recentNoteIds()).toEqual(['A.md', 'B.md', 'C.md']);
  });

  it('switches between editor and preview, and opens the switcher as a dialog', async () => {
    const { store } = await browserWith([note('A.md')]);
    store.toggleEditorMode();
    expect(store.getState().prefs.editorMode).toBe('preview');
    store.toggleEditorMode();
    expect(store.getState().prefs.editorMode).toBe('edit');
    store.toggleSwitcher();
    expect(store.getState().dialogs.switcher).toBe(true);
  });
});
