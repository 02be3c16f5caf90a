import { describe, expect, it } from 'vitest';
import { GraphLayoutStore, LAYOUT_STORAGE_PREFIX } from '../../src/views/canvas/layoutStore';
import {
  LAYOUT_ENTRY_CAP,
  mergeSavedLayout,
  parseSavedLayout,
  serializeSavedLayout,
  type LayoutPosition,
  type SavedLayout,
} from '../../src/views/canvas/savedLayout';

const NOW = new Date('2024-03-01T12:00:00.000Z');
const layoutText = (fields: Record<string, unknown>) => JSON.stringify({ version: 1, updatedAt: 'then', nodes: {}, ...fields });
const positions = (count: number, prefix: string): Map<string, LayoutPosition> =>
  new Map(Array.from({ length: count }, (_, i) => [`${prefix}${i}`, { x: i, y: -i }]));

describe('parseSavedLayout', () => {
  it.each([
    ['empty text', ''],
    ['white space', '  \n'],
    ['text that is not JSON', '{version: 1'],
    ['a value that is not an object', '[1, 2]'],
    ['an unknown version', layoutText({ version: 2 })],
    ['a version given as text', layoutText({ version: '1' })],
    ['missing nodes', JSON.stringify({ version: 1 })],
    ['nodes that are not an object', layoutText({ nodes: [] })],
  ])('ignores %s', (_, text) => {
    expect(parseSavedLayout(text, NOW)).toBeNull();
  });

  it('keeps entries whose x and y convert to finite numbers and drops the rest', () => {
    const layout = parseSavedLayout(
      layoutText({
        engine: 'force3d',
        nodes: {
          'note:a': { x: 1, y: 2 },
          'note:b': { x: '3.5', y: '-4', z: 9 },
          'note:c': { x: 1, y: 'north' },
          'note:d': { x: 1, y: null },
          'note:e': { x: 1, y: '' },
          'note:f': [1, 2],
          'note:g': { x: 1, y: 2, z: 'deep' },
        },
      }),
      NOW,
    );
    expect(layout?.updatedAt).toBe('then');
    expect(layout?.engine).toBe('force3d');
    expect([...(layout?.nodes ?? [])]).toEqual([
      ['note:a', { x: 1, y: 2 }],
      ['note:b', { x: 3.5, y: -4, z: 9 }],
      ['note:g', { x: 1, y: 2 }],
    ]);
  });

  it('stores an id named like an object property as an ordinary entry', () => {
    const text = '{"version":1,"nodes":{"__proto__":{"x":5,"y":6},"constructor":{"x":1,"y":1}}}';
    const layout = parseSavedLayout(text, NOW)!;
    expect([...layout.nodes.keys()]).toEqual(['__proto__', 'constructor']);
    expect(parseSavedLayout(serializeSavedLayout(layout), NOW)?.nodes).toEqual(layout.nodes);
  });

  it('uses the current time without an updatedAt text and leaves out an unknown engine', () => {
    const layout = parseSavedLayout(JSON.stringify({ version: 1, updatedAt: 5, engine: 'webgl', nodes: {} }), NOW);
    expect(layout).toEqual({ version: 1, updatedAt: NOW.toISOString(), nodes: new Map() });
  });
});

describe('mergeSavedLayout', () => {
  it('starts from an empty layout and tags the committing engine', () => {
    const merged = mergeSavedLayout(null, positions(2, 'n'), 'canvas2d', NOW);
    expect(merged).toEqual({ version: 1, updatedAt: NOW.toISOString(), engine: 'canvas2d', nodes: positions(2, 'n') });
  });

  it('replaces committed ids in place and appends new ones in commit order', () => {
    const current: SavedLayout = { version: 1, updatedAt: 'then', engine: 'force3d', nodes: positions(3, 'n') };
    const committed = new Map([
      ['new', { x: 7, y: 7 }],
      ['n1', { x: 100, y: 100, z: 3 }],
    ]);
    const merged = mergeSavedLayout(current, committed, 'canvas2d', NOW);
    expect([...merged.nodes]).toEqual([
      ['n0', { x: 0, y: -0 }],
      ['n1', { x: 100, y: 100, z: 3 }],
      ['n2', { x: 2, y: -2 }],
      ['new', { x: 7, y: 7 }],
    ]);
    expect(current.nodes.get('n1')).toEqual({ x: 1, y: -1 });
  });

  it('committing 100 positions into a full layout keeps the 100 and the first 3900 of the others', () => {
    const current: SavedLayout = { version: 1, updatedAt: 'then', nodes: positions(LAYOUT_ENTRY_CAP, 'old') };
    const merged = mergeSavedLayout(current, positions(100, 'new'), 'force3d', NOW);
    const ids = [...merged.nodes.keys()];
    expect(ids.length).toBe(4000);
    expect(ids.slice(0, 100)).toEqual([...positions(100, 'new').keys()]);
    expect(ids.slice(100)).toEqual([...positions(3900, 'old').keys()]);
  });

  it('a commit of ids already stored never drops an entry', () => {
    const current: SavedLayout = { version: 1, updatedAt: 'then', nodes: positions(LAYOUT_ENTRY_CAP, 'n') };
    const merged = mergeSavedLayout(current, positions(10, 'n'), 'canvas2d', NOW);
    expect([...merged.nodes.keys()]).toEqual([...current.nodes.keys()]);
  });
});

describe('GraphLayoutStore', () => {
  const layout: SavedLayout = { version: 1, updatedAt: NOW.toISOString(), engine: 'canvas2d', nodes: positions(2, 'note:') };

  function desktop(answers: Record<string, (args: Record<string, unknown>) => unknown>) {
    const calls: Array<[string, Record<string, unknown>]> = [];
    const logged: string[] = [];
    const store = new GraphLayoutStore({
      invoke: async (command, args) => {
        calls.push([command, args]);
        return answers[command](args);
      },
      storage: null,
      log: (message) => logged.push(message),
    });
    return { store, calls, logged };
  }

  it('saves compact JSON with save_graph_layout and loads it back with load_graph_layout', async () => {
    let file = '';
    const { store, calls } = desktop({
      save_graph_layout: (args) => ((file = args.content as string), '/v/.velloran/layout.json'),
      load_graph_layout: () => file,
    });
    expect(await store.save('/v', layout)).toBe(true);
    expect(file).toBe(
      '{"version":1,"updatedAt":"2024-03-01T12:00:00.000Z","engine":"canvas2d","nodes":{"note:0":{"x":0,"y":0},"note:1":{"x":1,"y":-1}}}',
    );
    expect(await store.load('/v')).toEqual({ ...layout, nodes: new Map([['note:0', { x: 0, y: 0 }], ['note:1', { x: 1, y: -1 }]]) });
    expect(calls.map(([command, args]) => [command, args.vault])).toEqual([
      ['save_graph_layout', '/v'],
      ['load_graph_layout', '/v'],
    ]);
  });

  it('reads a vault without a layout as none', async () => {
    const { store, logged } = desktop({ load_graph_layout: () => '' });
    expect(await store.load('/v')).toBeNull();
    expect(logged).toEqual([]);
  });

  it('logs load and save failures and carries on without a layout', async () => {
    const fail = () => {
      throw 'vault is not a directory';
    };
    const { store, logged } = desktop({ load_graph_layout: fail, save_graph_layout: fail });
    expect(await store.load('/gone')).toBeNull();
    expect(await store.save('/gone', layout)).toBe(false);
    expect(logged).toEqual(['Failed to load graph layout', 'Failed to save graph layout']);
  });

  it('in a browser keeps the text in web storage under the vault\'s key and ignores storage errors', async () => {
    const items = new Map<string, string>();
    const storage = { getItem: (key: string) => items.get(key) ?? null, setItem: (key: string, value: string) => void items.set(key, value) };
    const logged: string[] = [];
    const store = new GraphLayoutStore({ invoke: null, storage, log: (message) => logged.push(message) });
    expect(await store.save('demo', layout)).toBe(true);
    expect([...items.keys()]).toEqual([`${LAYOUT_STORAGE_PREFIX}demo`]);
    expect((await store.load('demo'))?.nodes.size).toBe(2);

    const refusing = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('quota');
      },
    };
    const broken = new GraphLayoutStore({ invoke: null, storage: refusing, log: (message) => logged.push(message) });
    expect(await broken.load('demo')).toBeNull();
    expect(await broken.save('demo', layout)).toBe(false);
    expect(logged).toEqual([]);
  });
});
