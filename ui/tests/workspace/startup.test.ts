import { describe, expect, it } from 'vitest';
import { DEFAULT_PREFS } from '../../src/workspace/prefs';
import { STORAGE_KEYS } from '../../src/workspace/webStorage';
import { FakeCore, harness, MemoryStorage, openedVault, settle } from './fakes';

function storageWith(items: Record<string, string>): MemoryStorage {
  const storage = new MemoryStorage();
  for (const [key, value] of Object.entries(items)) storage.items.set(key, value);
  return storage;
}

describe('start-up in browser mode', () => {
  it('shows the four demo notes with Home active, caches them and opens the setup wizard', async () => {
    const { store, storage } = harness();
    await store.start();
    const state = store.getState();
    expect(state.notes.map((n) => n.title)).toEqual(['Home', 'Product Plan', 'GitHub Sync', 'Backlinks']);
    expect(store.activeNote()?.id).toBe('home');
    expect(state.restored).toBe(true);
    expect(state.dialogs.setup).toBe(true);
    expect(JSON.parse(storage.getItem(STORAGE_KEYS.notes)!)).toHaveLength(4);
    expect(state.notes.every((n) => n.content.endsWith('\n') && !n.content.endsWith('\n\n'))).toBe(true);
  });

  it('closing the setup wizard sets the first-run flag, and the next start keeps it closed', async () => {
    const first = harness();
    await first.store.start();
    first.store.setSetupOpen(false);
    expect(first.storage.getItem(STORAGE_KEYS.setupCompleted)).toBe('1');

    const next = harness({ storage: first.storage });
    await next.store.start();
    expect(next.store.getState().dialogs.setup).toBe(false);
  });

  it('a reload shows the cached notes and the stored active note', async () => {
    const first = harness();
    await first.store.start();
    first.store.selectNote('backlinks');
    first.store.replaceActiveContent('# Backlinks\nedited\n');
    await first.store.flushSaves(); // what the page does as it unloads

    const next = harness({ storage: first.storage });
    expect(next.store.activeNote()?.content).toBe('# Backlinks\nedited\n');
    expect(next.store.getState().notes).toHaveLength(4);
  });

  it.each([
    ['not JSON', '{oops'],
    ['not an array', '{"id":"x"}'],
  ])('a notes cache that is %s is replaced by the demo notes', async (_, text) => {
    const { store, storage } = harness({ storage: storageWith({ [STORAGE_KEYS.notes]: text }) });
    await store.start();
    expect(store.getState().notes.map((n) => n.id)).toEqual(['home', 'product-plan', 'github-sync', 'backlinks']);
    expect(JSON.parse(storage.getItem(STORAGE_KEYS.notes)!)).toHaveLength(4);
  });

  it.each([
    ['not JSON', 'nope', DEFAULT_PREFS],
    ['an array', '[1,2]', DEFAULT_PREFS],
    ['depth 4 and an unknown engine', '{"graphDepth":4,"graphEngine":"webgpu","editorMode":"preview"}', { ...DEFAULT_PREFS, editorMode: 'preview' }],
    [
      'every value set',
      '{"editorMode":"preview","graphMode":"global","graphEngine":"force3d","graphOrigin":"repo","graphDepth":3,"graphNodeType":"tag","graphEdgeType":"links","graphProvenance":"manual"}',
      { editorMode: 'preview', graphMode: 'global', graphEngine: 'force3d', graphOrigin: 'repo', graphDepth: 3, graphNodeType: 'tag', graphEdgeType: 'links', graphProvenance: 'manual' },
    ],
    ['empty filter names', '{"graphNodeType":"","graphDepth":"2"}', DEFAULT_PREFS],
  ])('UI preferences that are %s start as expected', (_, text, prefs) => {
    const { store } = harness({ storage: storageWith({ [STORAGE_KEYS.uiPrefs]: text }) });
    expect(store.getState().prefs).toEqual(prefs);
  });

  it.each([
    ['paper', 'paper'],
    ['sepia', 'dark'],
    ['', 'dark'],
  ])('a stored theme "%s" starts the app in %s and sets data-theme', async (stored, theme) => {
    const { store, ui } = harness({ storage: storageWith({ [STORAGE_KEYS.theme]: stored }) });
    await store.start();
    expect(store.getState().theme).toBe(theme);
    expect(ui.theme).toBe(theme);
  });

  it('a quota error in web storage is logged and the workspace goes on', async () => {
    const storage = new MemoryStorage();
    storage.failWrites = true;
    const { store, logs } = harness({ storage });
    await store.start();
    store.replaceActiveContent('# Home\nstill works\n');
    expect(store.activeNote()?.content).toBe('# Home\nstill works\n');
    expect(logs).toContain('Failed to write velloran.notes');
  });

  it('Open Vault and Open Repo answer that they need the desktop app', async () => {
    const { store, ui, core } = harness();
    await store.start();
    await store.openVault();
    await store.openSourceRoot();
    expect(ui.alerts).toEqual([
      'Opening a vault is available in the Velloran desktop app.',
      'Opening a repo is available in the Velloran desktop app.',
    ]);
    expect(core.calls).toEqual([]);
  });
});

describe('start-up in desktop mode', () => {
  it('restores the saved theme and vault, titles the window and keeps the MCP launch', async () => {
    const core = new FakeCore({ 'Inbox.md': '# Inbox\n' }, ['projects']);
    core.appState = { vaultPath: 'C:\\Users\\me\\Notes\\', theme: 'forest' };
    const { store, ui } = harness({ desktop: true, core });
    expect(store.getState().restored).toBe(false);
    await store.start();
    const state = store.getState();
    expect(state.restored).toBe(true);
    expect(state.theme).toBe('forest');
    expect(state.vaultPath).toBe('C:\\Users\\me\\Notes\\');
    expect(state.notes.map((n) => n.id)).toEqual(['Inbox.md']);
    expect(state.folders).toEqual(['projects']);
    expect(state.dialogs.setup).toBe(false);
    expect(ui.title).toBe('Velloran - Notes');
    expect(core.callsOf('set_window_title').at(-1)).toEqual({ title: 'Velloran - Notes' });
    expect(state.mcp).toEqual({ scriptPath: '/opt/velloran/velloran-mcp.mjs', projectDir: '/opt', nodeCommand: 'node' });
    expect(core.callsOf('save_app_state')).toEqual([{ state: { vaultPath: 'C:\\Users\\me\\Notes\\', theme: 'forest' } }]);
  });

  it('saves no app state before the restore, then on every change of the vault or the theme', async () => {
    const core = new FakeCore();
    core.hold('load_app_state');
    const { store, ui } = harness({ desktop: true, core });
    const started = store.start();
    store.setTheme('light');
    expect(core.callsOf('save_app_state')).toEqual([]);
    core.release('load_app_state', true);
    await started;
    store.setTheme('nonsense');
    store.setTheme('contrast');
    expect(core.callsOf('save_app_state').map((a) => a.state)).toEqual([
      { vaultPath: null, theme: 'light' },
      { vaultPath: null, theme: 'contrast' },
    ]);
    expect(ui.title).toBe('Velloran');
    expect(store.getState().dialogs.setup).toBe(true);
  });

  it('ignores an unknown theme in the app state and logs failures of the start-up calls', async () => {
    const core = new FakeCore();
    core.appState = { vaultPath: null, theme: 'neon' };
    core.fail.set('resolve_mcp_paths', 'no such file');
    const { store, logs } = harness({ desktop: true, core });
    await store.start();
    expect(store.getState().theme).toBe('dark');
    expect(logs).toEqual(['Failed to resolve MCP paths']);

    const broken = new FakeCore();
    broken.fail.set('load_app_state', 'expected value at line 1 column 1');
    const second = harness({ desktop: true, core: broken });
    await second.store.start();
    expect(second.logs).toContain('Failed to restore app state');
    expect(second.store.getState().restored).toBe(true);
  });

  it('opening a vault with no notes leaves no active note', async () => {
    const { store } = await openedVault(new FakeCore());
    await settle();
    expect(store.activeNote()).toBeNull();
    expect(store.getState().activeNoteId).toBe('');
  });
});
