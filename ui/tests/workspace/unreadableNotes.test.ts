import { describe, expect, it } from 'vitest';
import { FakeCore, openedVault } from './fakes';

const VAULT = '/home/me/Notes';
const LATIN1 = 'caf\u00e9 bytes the core cannot read as UTF-8';

describe('notes the listing could not read', () => {
  it('are marked, take no edits and are never written', async () => {
    const core = new FakeCore({ 'Latin.md': LATIN1, 'Plain.md': '# Plain\n' });
    core.unreadable.set('Latin.md', 'not UTF-8');
    const { store, clock } = await openedVault(core, VAULT);
    expect(store.getState().unreadable).toEqual({ 'Latin.md': 'not UTF-8' });
    store.selectNote('Latin.md');
    store.replaceActiveContent('typed over');
    expect(store.activeNote()?.content).toBe('');
    await clock.advance(1000);
    await store.flushSaves();
    expect(core.callsOf('write_note')).toEqual([]);
    expect(core.files.get('Latin.md')).toBe(LATIN1);
  });

  it('keep their mark when renamed or moved, so the new id takes no edits either', async () => {
    const core = new FakeCore({ 'Latin.md': LATIN1 }, ['archive']);
    core.unreadable.set('Latin.md', 'not UTF-8');
    const { store, clock } = await openedVault(core, VAULT);
    store.notesOps.startRename('Latin.md');
    await store.notesOps.commitRename('Renamed');
    expect(store.getState().unreadable).toEqual({ 'Renamed.md': 'not UTF-8' });
    await store.notesOps.moveNote('Renamed.md', 'archive');
    expect(store.getState().unreadable).toEqual({ 'archive/Renamed.md': 'not UTF-8' });
    store.replaceActiveContent('typed over');
    await clock.advance(1000);
    await store.flushSaves();
    expect(core.callsOf('write_note')).toEqual([]);
    expect(core.files.get('archive/Renamed.md')).toBe(LATIN1);
  });
});
