import { describe, expect, it } from 'vitest';
import { FakeCore, harness, openedVault, settle } from './fakes';

const VAULT = '/home/me/Notes';

describe('listing refresh', () => {
  it('shows a note changed on disk while another note is active', async () => {
    const core = new FakeCore({ 'A.md': '# A\n', 'B.md': '# B\n' });
    const { store } = await openedVault(core, VAULT);
    core.files.set('B.md', '# B\nfrom another editor\n');
    core.emitChange();
    await settle();
    expect(store.getState().notes.find((n) => n.id === 'B.md')?.content).toBe('# B\nfrom another editor\n');
  });

  it('shows the disk version of the active note when it has no unsaved edits', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    const { store } = await openedVault(core, VAULT);
    core.files.set('A.md', '# A\npulled\n');
    core.emitChange();
    await settle();
    expect(store.activeNote()?.content).toBe('# A\npulled\n');
  });

  it('keeps an edit in progress over the disk copy and writes it afterwards', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    const { store, clock } = await openedVault(core, VAULT);
    store.replaceActiveContent('# A\ntyping');
    core.files.set('A.md', '# A\npulled\n');
    core.emitChange();
    await settle();
    expect(store.activeNote()?.content).toBe('# A\ntyping');
    await clock.advance(400);
    expect(core.files.get('A.md')).toBe('# A\ntyping');
  });

  it('keeps links rewritten by a rename when the rename itself is listed before they are written', async () => {
    const core = new FakeCore({ 'Old.md': '# Old\n', 'Ref.md': 'see [[Old]]\n' });
    const { store, clock } = await openedVault(core, VAULT);
    store.selectNote('Old.md');
    await store.notesOps.commitRename('New');
    core.emitChange();
    await settle();
    expect(store.getState().notes.find((n) => n.id === 'Ref.md')?.content).toBe('see [[New]]\n');
    await clock.advance(400);
    expect(core.files.get('Ref.md')).toBe('see [[New]]\n');
    expect([...core.files.keys()].sort()).toEqual(['New.md', 'Ref.md']);
  });

  it('applying a listing equal to the notes changes nothing', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' }, ['f']);
    const { store } = await openedVault(core, VAULT);
    const before = store.getState();
    let notified = 0;
    store.subscribe(() => (notified += 1));
    await store.refreshListing();
    expect(notified).toBe(0);
    expect(store.getState().notes).toBe(before.notes);
    expect(store.getState().folders).toBe(before.folders);
  });

  it('runs at most one listing at a time and at most one behind it for a burst of events', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    const { store } = await openedVault(core, VAULT);
    const listedBefore = core.callsOf('list_notes').length;
    core.hold('list_notes');
    for (let i = 0; i < 10; i += 1) core.emitChange();
    await settle();
    expect(core.callsOf('list_notes').length - listedBefore).toBe(1);
    core.release('list_notes');
    await settle();
    expect(core.callsOf('list_notes').length - listedBefore).toBe(2);
    core.release('list_notes', true);
    await settle();
    expect(core.callsOf('list_notes').length - listedBefore).toBe(2);
    expect(store.getState().notes).toHaveLength(1);
  });

  it('drops a listing that answers after another vault was opened', async () => {
    const core = new FakeCore({ 'One.md': 'one\n' });
    core.otherVaults.set('/vaults/two', new Map([['Two.md', 'two\n']]));
    const { store, clock } = await openedVault(core, '/vaults/one');
    core.hold('list_notes');
    core.emitChange();
    await settle();
    core.files.set('Late.md', 'late\n');
    const opened = store.openVaultByPath('/vaults/two');
    await settle();
    core.releaseNewest('list_notes');
    await opened;
    expect(store.getState().notes.map((n) => n.id)).toEqual(['Two.md']);
    // The first vault's late answer arrives; the refresh queued for the second stays held.
    core.release('list_notes');
    await settle();
    expect(store.getState().notes.map((n) => n.id)).toEqual(['Two.md']);
    core.release('list_notes', true);
    await settle();
    await clock.advance(1000);
    expect(store.getState().vaultPath).toBe('/vaults/two');
    expect(store.getState().notes.map((n) => n.id)).toEqual(['Two.md']);
    expect(core.callsOf('write_note')).toEqual([]);
    expect([...core.otherVaults.get('/vaults/two')!.keys()]).toEqual(['Two.md']);
  });

  it('ignores changes reported for another vault', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    await openedVault(core, '/vaults/one');
    const before = core.callsOf('list_notes').length;
    core.emitChange('/vaults/other');
    await settle();
    expect(core.callsOf('list_notes').length).toBe(before);
    core.emitChange('/vaults/one');
    await settle();
    expect(core.callsOf('list_notes').length).toBe(before + 1);
  });

  it('stops refreshing for a vault once another vault is open', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    const { store } = await openedVault(core, '/vaults/one');
    await store.openVaultByPath('/vaults/two');
    await settle();
    expect(core.callsOf('watch_vault').map((a) => a.vault)).toEqual(['/vaults/one', '/vaults/two']);
    const before = core.callsOf('list_notes').length;
    core.emitChange();
    await settle();
    // One subscription remains: one refresh for one event.
    expect(core.callsOf('list_notes').length - before).toBe(1);
  });
});

describe('opening a vault', () => {
  it('watches before listing: one listing when nothing changes, one more for a change during the listing', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    const { store } = await openedVault(core, '/vaults/one');
    expect(core.calls.map((c) => c.command).filter((c) => c === 'watch_vault' || c === 'list_notes')).toEqual(['watch_vault', 'list_notes']);

    core.hold('list_notes');
    const opened = store.openVaultByPath('/vaults/two');
    await settle();
    core.files.set('B.md', 'b\n');
    core.emitChange();
    core.release('list_notes', true);
    await opened;
    await settle();
    // The listing of the second vault was taken before B.md existed; the change seen while it
    // ran lists the vault once more when it is open. The first vault, still open while the
    // second is listed, does not refresh for the second vault's change.
    expect(store.getState().notes.map((n) => n.id)).toEqual(['A.md', 'B.md']);
    expect(core.callsOf('list_notes')).toHaveLength(3);
  });


  it('resets the source state, collapses all folders, activates the first note and clears the search', async () => {
    const core = new FakeCore({ 'B.md': 'b\n', 'A.md': 'a\n' });
    const { store } = await openedVault(core, '/vaults/one');
    store.setSearchText('plan');
    store.setSourceOptions({ indexFunctions: false, ignoreGitignore: true });
    const collapse = store.getState().collapseAllRequest;
    await store.openVaultByPath('/vaults/two');
    const state = store.getState();
    expect(state.searchText).toBe('');
    expect(state.activeNoteId).toBe('B.md');
    expect(state.collapseAllRequest).toBe(collapse + 1);
    expect([state.sourceRoot, state.indexFunctions, state.ignoreGitignore]).toEqual([null, true, false]);
  });

  it('applies the valid vault settings and leaves the current value for the others', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    core.meta = {
      editorMode: 'preview',
      graphMode: 'sideways',
      graphEngine: 'force3d',
      graphOrigin: 'notes',
      graphDepth: 4,
      graphNodeType: '',
      graphEdgeType: 'links',
      indexFunctions: false,
      ignoreGitignore: null,
    };
    const { store } = await openedVault(core, VAULT);
    const state = store.getState();
    expect(state.prefs).toEqual({
      editorMode: 'preview',
      graphMode: 'local',
      graphEngine: 'force3d',
      graphOrigin: 'notes',
      graphDepth: 1,
      graphNodeType: 'all',
      graphEdgeType: 'links',
      graphProvenance: 'all',
    });
    expect([state.indexFunctions, state.ignoreGitignore]).toEqual([false, false]);
  });

  it('walks the source root the settings name, then makes it current', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    core.meta = { sourceRoot: '/src/app', indexFunctions: false, ignoreGitignore: true };
    const { store, source } = await openedVault(core, VAULT);
    expect(source.walks).toEqual([
      { root: '/src/app', progressText: 'Opening attached repo...', options: { ignoreGitignore: true, indexFunctions: false } },
    ]);
    expect(store.getState().sourceRoot).toBe('/src/app');
  });

  it('logs a failure to read the vault settings and keeps the vault open', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    core.fail.set('load_vault_meta', 'invalid type: string, expected a boolean');
    const { store, logs } = await openedVault(core, VAULT);
    expect(logs).toEqual(['Failed to load vault metadata']);
    expect(store.getState().vaultPath).toBe(VAULT);
  });
});

describe('settings persistence', () => {
  it('writes the preferences to web storage at once and the vault settings 200 ms after the last change', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    const { store, clock, storage } = await openedVault(core, VAULT);
    await clock.advance(1000);
    store.setPrefs({ graphDepth: 2 });
    expect(JSON.parse(storage.getItem('velloran.uiPrefs')!).graphDepth).toBe(2);
    await clock.advance(150);
    store.setEditorMode('preview');
    await clock.advance(199);
    expect(core.callsOf('save_vault_meta')).toEqual([]);
    await clock.advance(1);
    expect(core.callsOf('save_vault_meta')).toEqual([
      {
        vault: VAULT,
        meta: {
          sourceRoot: null,
          ignoreGitignore: false,
          indexFunctions: true,
          editorMode: 'preview',
          graphMode: 'local',
          graphEngine: 'canvas2d',
          graphOrigin: 'all',
          graphDepth: 2,
          graphNodeType: 'all',
          graphEdgeType: 'all',
          graphProvenance: 'all',
        },
      },
    ]);
  });

  it('does not write back the settings it has just read', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    core.meta = { editorMode: 'preview', graphDepth: 3 };
    const { clock } = await openedVault(core, VAULT);
    await clock.advance(1000);
    expect(core.callsOf('save_vault_meta')).toEqual([]);
  });

  it('a settings save during the walk of the attached source root keeps naming that root', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    core.meta = { sourceRoot: '/src/app' };
    core.appState = { vaultPath: VAULT, theme: null };
    const h = harness({ desktop: true, core });
    h.source.hold();
    const started = h.store.start();
    await settle();
    h.store.setPrefs({ graphMode: 'global' });
    await h.clock.advance(200);
    expect(core.savedMeta.get(VAULT)?.sourceRoot).toBe('/src/app');
    h.source.release();
    await started;
    expect(h.store.getState().sourceRoot).toBe('/src/app');
  });

  it('keeps the stored source root when its walk fails', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    core.meta = { sourceRoot: '/src/gone' };
    core.appState = { vaultPath: VAULT, theme: null };
    const h = harness({ desktop: true, core });
    h.source.failing.add('/src/gone');
    await h.store.start();
    h.store.setPrefs({ graphOrigin: 'repo' });
    await h.clock.advance(200);
    expect(h.store.getState().sourceRoot).toBeNull();
    expect(core.savedMeta.get(VAULT)).toMatchObject({ sourceRoot: '/src/gone', graphOrigin: 'repo' });
  });

  it('attaching a source root saves the settings at once with the walked root', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    const { store, source, clock } = await openedVault(core, VAULT);
    await clock.advance(1000);
    core.picked = '/src/lib';
    await store.openSourceRoot();
    expect(source.walks.at(-1)).toMatchObject({ root: '/src/lib', progressText: 'Walking source root...' });
    expect(core.callsOf('save_vault_meta')).toHaveLength(1);
    expect(core.savedMeta.get(VAULT)?.sourceRoot).toBe('/src/lib');
    await clock.advance(1000);
    expect(core.callsOf('save_vault_meta')).toHaveLength(1);
  });

  it('an indexing toggle saves the settings at once, and again after the quiet period', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    const { store, clock } = await openedVault(core, VAULT);
    await clock.advance(1000);
    store.setSourceOptions({ ignoreGitignore: true });
    expect(core.callsOf('save_vault_meta')).toHaveLength(1);
    expect(core.savedMeta.get(VAULT)).toMatchObject({ ignoreGitignore: true, indexFunctions: true });
    await clock.advance(200);
    expect(core.callsOf('save_vault_meta')).toHaveLength(2);
  });

  it('the status item re-walks the attached source root, and does nothing without one', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    const { store, source } = await openedVault(core, VAULT);
    store.reindexSource();
    expect(source.walks).toEqual([]);
    core.picked = '/src/lib';
    await store.openSourceRoot();
    store.reindexSource();
    expect(source.walks.map((w) => [w.root, w.progressText])).toEqual([
      ['/src/lib', 'Walking source root...'],
      ['/src/lib', 'Walking source root...'],
    ]);
    expect(store.getState().source.text).toBe('3 files mapped · functions pending graph open');
  });

  it('a failed or cancelled attach saves nothing', async () => {
    const core = new FakeCore({ 'A.md': 'a\n' });
    const { store, source, clock } = await openedVault(core, VAULT);
    await clock.advance(1000);
    core.picked = null;
    await store.openSourceRoot();
    core.picked = '/src/broken';
    source.failing.add('/src/broken');
    await store.openSourceRoot();
    await clock.advance(1000);
    expect(core.callsOf('save_vault_meta')).toEqual([]);
    expect(store.getState().sourceRoot).toBeNull();
  });
});
