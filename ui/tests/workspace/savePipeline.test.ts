import { describe, expect, it } from 'vitest';
import { FakeCore, harness, openedVault, settle } from './fakes';

const VAULT = '/home/me/Notes';

function typeInto(store: { replaceActiveContent(text: string): void }, base: string, text: string) {
  let typed = base;
  for (const key of text) {
    typed += key;
    store.replaceActiveContent(typed);
  }
  return typed;
}

describe('save pipeline', () => {
  it('writes nothing while typing goes on and the note once, 400 ms after the last key', async () => {
    const core = new FakeCore({ 'A.md': '# A\n', 'B.md': '# B\n' });
    const { store, clock } = await openedVault(core, VAULT);
    await clock.advance(1000);
    core.calls = [];

    let text = '# A\n';
    for (const key of 'hello world') {
      text = typeInto(store, text, key);
      await clock.advance(150);
    }
    expect(core.callsOf('write_note')).toEqual([]);
    await clock.advance(249);
    expect(core.callsOf('write_note')).toEqual([]);
    await clock.advance(1);
    expect(core.callsOf('write_note')).toEqual([{ vault: VAULT, path: 'A.md', content: '# A\nhello world' }]);
    await clock.advance(2000);
    expect(core.callsOf('write_note')).toHaveLength(1);
  });

  it('keeps a failed write unsaved, reports it with the note and the error, and retries it on the next save', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    const { store, clock } = await openedVault(core, VAULT);
    core.fail.set('write_note', 'No space left on device');

    store.replaceActiveContent('# A\nfirst');
    await clock.advance(400);
    expect(store.getState().saveFailures).toEqual([
      { vault: VAULT, noteId: 'A.md', path: 'A.md', error: 'No space left on device' },
    ]);
    expect(core.files.get('A.md')).toBe('# A\n');

    // The failed text is written again by the next save, even with nothing else changed.
    core.fail.delete('write_note');
    store.replaceActiveContent('# A\nfirst.');
    await clock.advance(400);
    expect(core.files.get('A.md')).toBe('# A\nfirst.');
    expect(store.getState().saveFailures).toEqual([]);
  });

  it('writes edits still waiting before another vault opens', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    const { store, clock } = await openedVault(core, VAULT);
    store.replaceActiveContent('# A\nunsaved');
    await clock.advance(100);
    core.fail.set('list_notes', 'vault is not a directory');

    await store.openVaultByPath('/elsewhere').catch(() => {});
    expect(core.callsOf('write_note')).toEqual([{ vault: VAULT, path: 'A.md', content: '# A\nunsaved' }]);
  });

  it('flushSaves writes the waiting edits at once (the page hiding or closing)', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    const { store } = await openedVault(core, VAULT);
    store.replaceActiveContent('# A\nclosing');
    await store.flushSaves();
    expect(core.files.get('A.md')).toBe('# A\nclosing');
  });

  it('writes nothing without a vault, in either mode', async () => {
    for (const desktop of [false, true]) {
      const { store, core, clock } = harness({ desktop });
      await store.start();
      store.replaceActiveContent('changed');
      await clock.advance(1000);
      expect(core.callsOf('write_note')).toEqual([]);
    }
  });

  it('writes only the notes whose text differs from what is on disk', async () => {
    const core = new FakeCore({ 'A.md': '# A\n', 'B.md': '# B\n', 'C.md': '# C\n' });
    const { store, clock } = await openedVault(core, VAULT);
    store.selectNote('B.md');
    store.replaceActiveContent('# B\nchanged');
    store.selectNote('C.md');
    store.replaceActiveContent('# C\n');
    await clock.advance(400);
    await settle();
    expect(core.callsOf('write_note').map((a) => a.path)).toEqual(['B.md']);
  });
});
