import { describe, expect, it } from 'vitest';
import { conflictCopyPath, conflictStamp, mergeOutsideChange, outsideChangeText } from '../../src/workspace/outsideChanges';
import { FakeCore, openedVault, settle, START } from './fakes';

const VAULT = '/home/me/Notes';
const BASE = '# Welcome\n\nFirst paragraph.\n\nSecond paragraph.\n';
const COPY = `Welcome (conflict ${conflictStamp(new Date(START + 400))}).md`;

interface Row {
  name: string;
  /** The editor's text after typing. */
  ours: string;
  /** What another program does to the vault's files meanwhile. */
  outside: (files: Map<string, string>) => void;
  /** The files afterwards (others than Welcome.md and the copy must not exist). */
  files: Record<string, string>;
  /** The note's text in the editor afterwards, and the active note's path. */
  editor: string;
  active: string;
  notice: { kind: string; path: string; copyPath?: string; newPath?: string } | null;
}

const rows: Row[] = [
  {
    name: 'an outside append while typing at the top is merged in',
    ours: '# Welcome typed\n\nFirst paragraph.\n\nSecond paragraph.\n',
    outside: (files) => files.set('Welcome.md', `${BASE}EXTERNAL APPEND\n`),
    files: { 'Welcome.md': '# Welcome typed\n\nFirst paragraph.\n\nSecond paragraph.\nEXTERNAL APPEND\n' },
    editor: '# Welcome typed\n\nFirst paragraph.\n\nSecond paragraph.\nEXTERNAL APPEND\n',
    active: 'Welcome.md',
    notice: null,
  },
  {
    name: 'an outside edit of another paragraph is merged in',
    ours: '# Welcome\n\nFirst paragraph, edited here.\n\nSecond paragraph.\n',
    outside: (files) => files.set('Welcome.md', '# Welcome\n\nFirst paragraph.\n\nSecond paragraph, edited outside.\n'),
    files: { 'Welcome.md': '# Welcome\n\nFirst paragraph, edited here.\n\nSecond paragraph, edited outside.\n' },
    editor: '# Welcome\n\nFirst paragraph, edited here.\n\nSecond paragraph, edited outside.\n',
    active: 'Welcome.md',
    notice: null,
  },
  {
    name: 'the same line changed on both sides keeps the typed text in the note and the outside text in a conflict copy',
    ours: '# Welcome\n\nFirst paragraph, mine.\n\nSecond paragraph.\n',
    outside: (files) => files.set('Welcome.md', '# Welcome\n\nFirst paragraph, theirs.\n\nSecond paragraph.\n'),
    files: {
      'Welcome.md': '# Welcome\n\nFirst paragraph, mine.\n\nSecond paragraph.\n',
      [COPY]: '# Welcome\n\nFirst paragraph, theirs.\n\nSecond paragraph.\n',
    },
    editor: '# Welcome\n\nFirst paragraph, mine.\n\nSecond paragraph.\n',
    active: 'Welcome.md',
    notice: { kind: 'conflict', path: 'Welcome.md', copyPath: COPY },
  },
  {
    name: 'a file deleted outside while typing is written back',
    ours: `${BASE}More words.\n`,
    outside: (files) => files.delete('Welcome.md'),
    files: { 'Welcome.md': `${BASE}More words.\n` },
    editor: `${BASE}More words.\n`,
    active: 'Welcome.md',
    notice: { kind: 'deleted', path: 'Welcome.md' },
  },
  {
    name: 'a file renamed outside while typing takes the edits to its new name',
    ours: `${BASE}More words.\n`,
    outside: (files) => {
      files.delete('Welcome.md');
      files.set('Hello.md', BASE);
    },
    files: { 'Hello.md': `${BASE}More words.\n` },
    editor: `${BASE}More words.\n`,
    active: 'Hello.md',
    notice: { kind: 'renamed', path: 'Welcome.md', newPath: 'Hello.md' },
  },
];

describe('a note changed outside while it has unsaved edits', () => {
  // Each row runs with the watcher's refresh arriving before the save, and, where the save
  // alone can tell, without it (the change landing just before the note is written).
  const runs = rows.flatMap((row) => [
    { ...row, watcher: true },
    ...(row.notice?.kind === 'renamed' ? [] : [{ ...row, watcher: false }]),
  ]);

  it.each(runs)('$name (watcher refresh first: $watcher)', async (row) => {
    const core = new FakeCore({ 'Welcome.md': BASE, 'Other.md': '# Other\n' });
    const { store, clock } = await openedVault(core, VAULT);
    store.selectNote('Welcome.md');
    store.replaceActiveContent(row.ours);
    await clock.advance(100);
    row.outside(core.files);
    if (row.watcher) {
      core.emitChange();
      await settle();
    }
    await clock.advance(300);
    await settle();
    await clock.advance(400);

    const { 'Other.md': other, ...files } = Object.fromEntries(core.files);
    expect(other).toBe('# Other\n');
    expect(files).toEqual(row.files);
    expect(store.activeNote()?.path).toBe(row.active);
    expect(store.activeNote()?.content).toBe(row.editor);
    expect(store.getState().outsideChanges).toEqual(row.notice ? [{ vault: VAULT, ...row.notice }] : []);
    if (row.notice?.copyPath) expect(store.getState().notes.map((note) => note.path)).toContain(row.notice.copyPath);
  });

  it('a note with no unsaved edits follows the disk', async () => {
    const core = new FakeCore({ 'Welcome.md': BASE });
    const { store, clock } = await openedVault(core, VAULT);
    core.files.set('Welcome.md', `${BASE}Outside.\n`);
    core.emitChange();
    await clock.advance(1000);
    expect(store.activeNote()?.content).toBe(`${BASE}Outside.\n`);
    expect(core.callsOf('write_note')).toEqual([]);
    expect(store.getState().outsideChanges).toEqual([]);
  });

  it('an active note renamed outside with no edits stays active under its new name, without a notice', async () => {
    const core = new FakeCore({ 'Welcome.md': BASE, 'Other.md': '# Other\n' });
    const { store, clock } = await openedVault(core, VAULT);
    store.selectNote('Welcome.md');
    core.files.delete('Welcome.md');
    core.files.set('Hello.md', BASE);
    core.emitChange();
    await clock.advance(1000);
    expect(store.activeNote()?.path).toBe('Hello.md');
    expect(store.getState().notes.map((note) => note.path).sort()).toEqual(['Hello.md', 'Other.md']);
    expect(core.callsOf('write_note')).toEqual([]);
    expect(store.getState().outsideChanges).toEqual([]);
  });

  it('the notice stays until dismissed, and typing on after a merge keeps both sides', async () => {
    const core = new FakeCore({ 'Welcome.md': BASE });
    const { store, clock } = await openedVault(core, VAULT);
    store.replaceActiveContent('# Welcome\n\nFirst paragraph, mine.\n\nSecond paragraph.\n');
    core.files.set('Welcome.md', '# Welcome\n\nFirst paragraph, theirs.\n\nSecond paragraph.\n');
    await clock.advance(400);
    const [notice] = store.getState().outsideChanges;
    expect(notice.kind).toBe('conflict');
    await clock.advance(5000);
    expect(store.getState().outsideChanges).toHaveLength(1);
    store.dismissOutsideChange(notice);
    expect(store.getState().outsideChanges).toEqual([]);

    // The note's base is now the typed text: a later outside append merges without a copy.
    store.replaceActiveContent('# Welcome typed\n\nFirst paragraph, mine.\n\nSecond paragraph.\n');
    core.files.set('Welcome.md', '# Welcome\n\nFirst paragraph, mine.\n\nSecond paragraph.\nAppended.\n');
    await clock.advance(400);
    expect(core.files.get('Welcome.md')).toBe('# Welcome typed\n\nFirst paragraph, mine.\n\nSecond paragraph.\nAppended.\n');
    expect(store.getState().outsideChanges).toEqual([]);
  });

  it('two conflicts within the same second keep two copies', async () => {
    const core = new FakeCore({ 'Welcome.md': BASE });
    const { store, clock } = await openedVault(core, VAULT);
    // The listing that would show the first copy has not answered when the second conflict comes.
    core.hold('list_notes');
    for (const side of ['one', 'two']) {
      store.replaceActiveContent(`# Welcome\n\nFirst paragraph, mine ${side}.\n\nSecond paragraph.\n`);
      core.files.set('Welcome.md', `# Welcome\n\nFirst paragraph, theirs ${side}.\n\nSecond paragraph.\n`);
      clock.advanceSync(400);
      await settle();
    }
    const copies = [...core.files.keys()].filter((path) => path.includes('(conflict '));
    expect(copies).toHaveLength(2);
    expect(copies.map((path) => core.files.get(path)!.includes('theirs one') || core.files.get(path)!.includes('theirs two'))).toEqual([true, true]);
  });

  it('a write-back that fails is retried under one notice', async () => {
    const core = new FakeCore({ 'Welcome.md': BASE });
    const { store, clock } = await openedVault(core, VAULT);
    core.files.delete('Welcome.md');
    core.fail.set('write_note', 'Read-only file system');
    store.replaceActiveContent(`${BASE}One.\n`);
    await clock.advance(400);
    store.replaceActiveContent(`${BASE}Two.\n`);
    await clock.advance(400);
    expect(store.getState().outsideChanges).toEqual([{ kind: 'deleted', vault: VAULT, path: 'Welcome.md' }]);
    core.fail.delete('write_note');
    store.replaceActiveContent(`${BASE}Three.\n`);
    await clock.advance(400);
    expect(core.files.get('Welcome.md')).toBe(`${BASE}Three.\n`);
    expect(store.getState().saveFailures).toEqual([]);
  });

  it('a file that cannot be read is not written over; the edits stay unsaved and are reported', async () => {
    const core = new FakeCore({ 'Welcome.md': BASE });
    const { store, clock } = await openedVault(core, VAULT);
    core.fail.set('read_note', 'Permission denied');
    store.replaceActiveContent(`${BASE}Typed.\n`);
    await clock.advance(400);
    expect(core.callsOf('write_note')).toEqual([]);
    expect(store.getState().saveFailures).toEqual([{ vault: VAULT, noteId: 'Welcome.md', path: 'Welcome.md', error: 'Permission denied' }]);
    core.fail.delete('read_note');
    store.replaceActiveContent(`${BASE}Typed..\n`);
    await clock.advance(400);
    expect(core.files.get('Welcome.md')).toBe(`${BASE}Typed..\n`);
  });
});

describe('mergeOutsideChange', () => {
  it.each([
    ['one side unchanged takes the other', 'a\n', 'a\n', 'b\n', 'b\n'],
    ['the same change on both sides counts once', 'a\nb\n', 'a\nB\n', 'a\nB\n', 'a\nB\n'],
    ['a text without a final line feed merges', 'a\n\nb', 'A\n\nb', 'a\n\nb and more', 'A\n\nb and more'],
  ])('%s', (_name, base, ours, theirs, merged) => {
    expect(mergeOutsideChange(base, ours, theirs)).toEqual({ kind: 'merged', text: merged });
  });

  it('changes to neighbouring lines are a conflict', () => {
    expect(mergeOutsideChange('a\nb\nc\n', 'a\nB\nc\n', 'a\nb\nC\n')).toEqual({ kind: 'conflict' });
  });
});

describe('conflictCopyPath', () => {
  const when = new Date(2026, 11, 15, 9, 5, 7);

  it('names the copy after the note in its folder with the local date and time', () => {
    expect(conflictCopyPath('Projects/Plan.md', when, () => false)).toBe('Projects/Plan (conflict 2026-12-15 09-05-07).md');
  });

  it('adds a number when the name is taken', () => {
    const taken = new Set(['Plan (conflict 2026-12-15 09-05-07).md', 'Plan (conflict 2026-12-15 09-05-07) 2.md']);
    expect(conflictCopyPath('Plan.md', when, (path) => taken.has(path))).toBe('Plan (conflict 2026-12-15 09-05-07) 3.md');
  });

  it('the notice names both files', () => {
    const text = outsideChangeText({ kind: 'conflict', vault: '/v', path: 'Plan.md', copyPath: 'Plan (conflict x).md' });
    expect(text).toContain('Plan.md');
    expect(text).toContain('Plan (conflict x).md');
  });
});
