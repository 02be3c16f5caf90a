import { describe, expect, it, vi } from 'vitest';
import { paletteCommands, type PaletteContext, type PaletteOperations } from '../../src/workspace/palette/paletteCommands';
import { functionSearchName, matchCommands } from '../../src/workspace/palette/paletteMatch';
import { PaletteSession } from '../../src/workspace/palette/paletteSession';
import { dialogToEscape } from '../../src/workspace/keyboardShortcuts';

/** Every operation a spy that records its call. */
function recordingOps(): { ops: PaletteOperations; calls: string[] } {
  const calls: string[] = [];
  const names: (keyof PaletteOperations)[] = [
    'addNote', 'startRename', 'deleteActiveNote', 'setGraphOpen', 'setSettingsOpen', 'setSetupOpen', 'copyMcpConfig',
    'ensureAgentContract', 'mergeAgentContract', 'openSyncPanel', 'setGraphOrigin', 'openVault', 'openSourceRoot', 'setTheme', 'searchSymbols',
  ];
  const ops = Object.fromEntries(names.map((name) => [name, (...args: unknown[]) => void calls.push([name, ...args.map(String)].join(' '))]));
  return { ops: ops as unknown as PaletteOperations, calls };
}

const DESKTOP_FULL: PaletteContext = { isDesktop: true, vaultPath: '/v', sourceRoot: '/src' };

function session(context: PaletteContext = DESKTOP_FULL) {
  const { ops, calls } = recordingOps();
  const close = vi.fn();
  const palette = new PaletteSession({ commands: paletteCommands(context, ops), searchSymbols: ops.searchSymbols, close });
  return { palette, calls, close };
}

const labels = (palette: PaletteSession) => palette.getView().matches.map((command) => command.label);

describe('palette entries by mode', () => {
  it.each<[string, PaletteContext, string[]]>([
    ['browser mode: no vault or repo entry', { isDesktop: false, vaultPath: null, sourceRoot: null }, []],
    ['desktop without a vault: Open vault, no repo entry', { isDesktop: true, vaultPath: null, sourceRoot: null }, ['open-vault:Open vault']],
    ['desktop with a vault: Switch vault and Open repo', { isDesktop: true, vaultPath: '/v', sourceRoot: null }, ['open-vault:Switch vault', 'open-repo:Open repo']],
    ['desktop with a repo: Switch repo', DESKTOP_FULL, ['open-vault:Switch vault', 'open-repo:Switch repo']],
  ])('%s', (_, context, expected) => {
    const commands = paletteCommands(context, recordingOps().ops);
    const found = commands.filter((c) => c.id === 'open-vault' || c.id === 'open-repo').map((c) => `${c.id}:${c.label}`);
    expect(found).toEqual(expected);
    expect(commands.slice(0, 3).map((c) => c.id)).toEqual(['new-note', 'rename-note', 'delete-note']);
    expect(commands.slice(-7).map((c) => c.id)).toEqual(['theme-dark', 'theme-light', 'theme-forest', 'theme-sunrise', 'theme-graphite', 'theme-paper', 'theme-contrast']);
  });

  it('every entry calls its own operation', () => {
    const { ops, calls } = recordingOps();
    for (const command of paletteCommands(DESKTOP_FULL, ops)) command.run();
    expect(calls).toEqual([
      'addNote', 'startRename', 'deleteActiveNote', 'setGraphOpen true', 'setSettingsOpen true', 'setSetupOpen true', 'copyMcpConfig',
      'ensureAgentContract', 'mergeAgentContract', 'openSyncPanel', 'setGraphOrigin all', 'setGraphOrigin notes', 'setGraphOrigin repo',
      'openVault', 'openSourceRoot', 'setTheme dark', 'setTheme light', 'setTheme forest', 'setTheme sunrise', 'setTheme graphite',
      'setTheme paper', 'setTheme contrast',
    ]);
  });
});

describe('palette matching', () => {
  const commands = paletteCommands(DESKTOP_FULL, recordingOps().ops);

  it.each<[string, string[]]>([
    // "Graphite" holds the word too: containment is the whole rule.
    ['graph', ['Open graph', 'Graph: show notes + repo', 'Graph: show notes only', 'Graph: show repo only', 'Switch theme: Graphite']],
    ['  GRAPH: ', ['Graph: show notes + repo', 'Graph: show notes only', 'Graph: show repo only']],
    ['n graph', ['Open graph']],
    ['theme', ['Switch theme: Dark', 'Switch theme: Light', 'Switch theme: Forest', 'Switch theme: Sunrise', 'Switch theme: Graphite', 'Switch theme: Paper', 'Switch theme: Contrast']],
    ['agents.md', ['Add or refresh agent contract (AGENTS.md)', 'Merge Velloran section into existing AGENTS.md']],
    ['zzz', []],
  ])('%j leaves exactly its entries', (query, expected) => {
    expect(matchCommands(commands, query).map((c) => c.label)).toEqual(expected);
  });

  it('an empty query leaves every command in table order', () => {
    expect(matchCommands(commands, '   ')).toBe(commands);
  });
});

describe('function search', () => {
  it.each<[string, string | null]>([
    ['function', ''],
    ['Functions', ''],
    ['  functions  ', ''],
    ['fn parse', 'parse'],
    ['FN   parse  ', 'parse'],
    ['function\tload config', 'load config'],
    ['functions render', 'render'],
    ['fn', null],
    ['fn ', null],
    ['fnparse', null],
    ['functionsx', null],
    ['open fn parse', null],
  ])('%j → %j', (query, expected) => {
    expect(functionSearchName(query)).toBe(expected);
  });
});

describe('palette session keys', () => {
  it('arrows move the highlight within the matches; a new match list starts at the first', () => {
    const { palette } = session();
    palette.setQuery('graph');
    palette.move(-1);
    expect(palette.getView().highlight).toBe(0);
    for (let i = 0; i < 7; i++) palette.move(1);
    expect(palette.getView().highlight).toBe(4);
    palette.setQuery('graph ');
    expect(palette.getView().highlight).toBe(4);
    palette.setQuery('graph:');
    expect(palette.getView().highlight).toBe(0);
    expect(labels(palette)).toEqual(['Graph: show notes + repo', 'Graph: show notes only', 'Graph: show repo only']);
  });

  it('Enter runs the highlighted command and closes the palette', () => {
    const { palette, calls, close } = session();
    palette.setQuery('origin');
    palette.setQuery('graph:');
    palette.move(1);
    palette.move(1);
    palette.enter();
    expect(calls).toEqual(['setGraphOrigin repo']);
    expect(close).toHaveBeenCalledOnce();
  });

  it('Enter on no match does nothing and keeps the palette open', () => {
    const { palette, calls, close } = session();
    palette.setQuery('no such command');
    expect(palette.getView().matches).toEqual([]);
    palette.enter();
    expect(calls).toEqual([]);
    expect(close).not.toHaveBeenCalled();
  });

  it.each<[string, string]>([
    ['fn parse', 'searchSymbols parse'],
    ['functions', 'searchSymbols '],
  ])('Enter on %j searches the functions and closes', (query, call) => {
    const { palette, calls, close } = session();
    palette.setQuery(query);
    palette.enter();
    expect(calls).toEqual([call]);
    expect(close).toHaveBeenCalledOnce();
  });

  it('"fn" alone runs the command it matches instead', () => {
    const { palette, calls } = session({ isDesktop: false, vaultPath: null, sourceRoot: null });
    palette.setQuery('fn');
    expect(labels(palette)).toEqual([]);
    palette.enter();
    expect(calls).toEqual([]);
  });

  it('a click runs that command whatever is highlighted', () => {
    const { palette, calls, close } = session();
    palette.setQuery('theme');
    palette.highlightAt(2);
    palette.choose(5);
    expect(calls).toEqual(['setTheme paper']);
    expect(close).toHaveBeenCalledOnce();
  });
});

describe('Escape', () => {
  const closed = { sync: false, settings: false, setup: false, newFolder: false, graph: false, switcher: false, palette: false };
  it.each<[string, Partial<typeof closed>, string | null]>([
    ['nothing open', {}, null],
    ['the palette above Settings: the palette only', { settings: true, palette: true }, 'palette'],
    ['Settings alone', { settings: true }, 'settings'],
    ['the wizard above Settings: the wizard keeps its own keys', { settings: true, setup: true }, null],
    ['the graph above the sync panel', { sync: true, graph: true }, 'graph'],
  ])('%s', (_, open, expected) => {
    expect(dialogToEscape({ ...closed, ...open })).toBe(expected);
  });
});
