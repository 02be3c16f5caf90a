import { describe, expect, it } from 'vitest';
import { buildGraphArtifact, buildNoteGraph, GraphArtifactSaver, type ArtifactSource } from '../../src/graph';
import { ManualClock } from '../support/manualClock';
import { note } from './fixtures';

interface Call {
  command: string;
  args: Record<string, unknown>;
}

/**
 * The native store's commands as the saver sees them: every call is recorded, files land in
 * `files`, and a command named in `failing` rejects. With `gated`, each call waits for `release`.
 */
function fakeStore(options: { failing?: string[]; gated?: boolean } = {}) {
  const calls: Call[] = [];
  const files = new Map<string, string>();
  const gates: (() => void)[] = [];
  let inFlight = 0;
  let maxInFlight = 0;
  const invoke = async (command: string, args: Record<string, unknown>) => {
    calls.push({ command, args });
    inFlight += 1;
    maxInFlight = Math.max(maxInFlight, inFlight);
    if (options.gated) await new Promise<void>((resolve) => gates.push(resolve));
    inFlight -= 1;
    if (options.failing?.includes(command)) throw new Error(`${command} failed`);
    if (command === 'prepare_graph_artifact') for (const path of [...files.keys()]) if (path.startsWith('graph/')) files.delete(path);
    if (command === 'save_graph_chunk') files.set(args.path as string, args.content as string);
    if (command === 'save_graph_manifest') files.set('graph.json', args.manifest as string);
    if (command === 'save_graph_index') files.set('graph.json', args.content as string);
    return command.startsWith('save_graph_') && command !== 'save_graph_chunk' ? `${args.vault}/.velloran/graph.json` : null;
  };
  const release = async () => {
    while (gates.length === 0) await new Promise((resolve) => setTimeout(resolve, 0));
    gates.shift()!();
  };
  return { invoke, calls, files, release, maxInFlight: () => maxInFlight, commands: () => calls.map((c) => c.command) };
}

function setup(storeOptions: Parameters<typeof fakeStore>[0] = {}) {
  const clock = new ManualClock();
  const store = fakeStore(storeOptions);
  const logs: [string, string][] = [];
  const locations: string[] = [];
  const saver = new GraphArtifactSaver({
    invoke: store.invoke,
    clock,
    log: (message, error) => logs.push([message, (error as Error).message]),
    onLocation: (location) => locations.push(location),
  });
  return { clock, store, logs, locations, saver };
}

const source = (notes: number, vaultPath = '/vault'): ArtifactSource => ({
  vaultPath,
  sourceRoot: null,
  sourceGit: null,
  graph: buildNoteGraph(Array.from({ length: notes }, (_, i) => note(`n${i}.md`, '#tag'))),
});

/** The calls of one save of a small tagged graph: prepare, its node chunk and its edge chunk, the manifest. */
const SAVE_OF_TWO_CHUNKS = ['prepare_graph_artifact', 'save_graph_chunk', 'save_graph_chunk', 'save_graph_manifest'];

const nodeCount = (manifest: string | undefined) => JSON.parse(manifest ?? '{}').stats?.nodes;

describe('GraphArtifactSaver', () => {
  it('writes 800 ms after the last change: prepare, each chunk, then the manifest', async () => {
    const { clock, store, locations, saver } = setup();
    saver.update(source(1));
    clock.advanceSync(500);
    saver.update(source(2));
    clock.advanceSync(799);
    expect(store.calls).toEqual([]);
    clock.advanceSync(1);
    await saver.idle();
    expect(store.commands()).toEqual(SAVE_OF_TWO_CHUNKS);
    expect(store.calls.map((c) => c.args.vault)).toEqual(['/vault', '/vault', '/vault', '/vault']);
    expect(nodeCount(store.files.get('graph.json'))).toBe(3);
    expect(JSON.parse(store.files.get('graph.json')!).generatedAt).toBe('2024-01-01T00:00:01.300Z');
    expect([...store.files.keys()].sort()).toEqual(['graph.json', 'graph/edges-tagged_with-1.json', 'graph/nodes-vault-1.json']);
    expect(saver.location).toBe('/vault/.velloran/graph.json');
    expect(locations).toEqual(['/vault/.velloran/graph.json']);
  });

  it('waits for each call before making the next', async () => {
    const { clock, store, saver } = setup({ gated: true });
    saver.update(source(1));
    clock.advanceSync(800);
    for (let call = 0; call < 4; call += 1) await store.release();
    await saver.idle();
    expect(store.calls).toHaveLength(4);
    expect(store.maxInFlight()).toBe(1);
  });

  it.each(['prepare_graph_artifact', 'save_graph_chunk', 'save_graph_manifest'])(
    'falls back to the single-file index when %s fails',
    async (failing) => {
      const { clock, store, logs, saver } = setup({ failing: [failing] });
      saver.update(source(2));
      clock.advanceSync(800);
      clock.time += 50;
      await saver.idle();
      expect(logs).toEqual([['Failed to save chunked graph artifact', `${failing} failed`]]);
      expect(store.commands().at(-1)).toBe('save_graph_index');
      const index = JSON.parse(store.files.get('graph.json')!);
      expect(index.graph.nodes).toHaveLength(3);
      expect(index.generatedAt).toBe('2024-01-01T00:00:00.850Z');
      expect(saver.location).toBe('/vault/.velloran/graph.json');
    },
  );

  it('only logs when the fallback fails too, keeping the previous location', async () => {
    const { clock, logs, locations, saver } = setup({ failing: ['save_graph_manifest', 'save_graph_index'] });
    saver.location = '/old/.velloran/graph.json';
    saver.update(source(1));
    clock.advanceSync(800);
    await saver.idle();
    expect(logs.map(([message]) => message)).toEqual(['Failed to save chunked graph artifact', 'Failed to save graph index']);
    expect(saver.location).toBe('/old/.velloran/graph.json');
    expect(locations).toEqual([]);
  });

  it.each([
    ['no vault', null],
    ['an empty vault path', source(1, '')],
  ])('writes nothing with %s, and closing the vault cancels a pending save', async (_name, closed) => {
    const { clock, store, saver } = setup();
    saver.update(source(1));
    clock.advanceSync(400);
    saver.update(closed);
    clock.advanceSync(2000);
    await saver.idle();
    expect(store.calls).toEqual([]);
  });

  it('holds a save back while one runs and then writes only the latest graph', async () => {
    const { clock, store, saver } = setup({ gated: true });
    saver.update(source(1));
    clock.advanceSync(800);
    await store.release(); // prepare of the first save
    saver.update(source(2));
    clock.advanceSync(800); // due while the first save still runs
    saver.update(source(3, '/other'));
    clock.advanceSync(800);
    for (let call = 0; call < 3 + 4; call += 1) await store.release();
    await saver.idle();
    expect(store.commands()).toEqual([...SAVE_OF_TWO_CHUNKS, ...SAVE_OF_TWO_CHUNKS]);
    expect(store.maxInFlight()).toBe(1);
    const last = store.calls.at(-1)!;
    expect(last.args.vault).toBe('/other');
    expect(nodeCount(last.args.manifest as string)).toBe(4);
  });

  it('builds a large graph in slices, giving the thread back between them, and writes what a whole build gives', async () => {
    const clock = new ManualClock();
    // Each look at the clock takes 5 ms, so a slice of building ends every other step.
    clock.now = () => (clock.time += 5);
    const store = fakeStore();
    let pauses = 0;
    const saver = new GraphArtifactSaver({ invoke: store.invoke, clock, log: () => {}, pause: async () => void (pauses += 1) });
    const graph = buildNoteGraph(Array.from({ length: 5000 }, (_, i) => note(`n${i}.md`, `#t${i % 7} [[n${(i * 31) % 5000}]]`)));
    saver.update({ vaultPath: '/vault', sourceRoot: null, sourceGit: null, graph });
    clock.advanceSync(800);
    await saver.idle();
    expect(pauses).toBeGreaterThanOrEqual(3);
    const whole = buildGraphArtifact({ vaultPath: '/vault', sourceRoot: null, sourceGit: null, graph, generatedAt: 0 });
    expect(whole.chunks.length).toBeGreaterThan(5);
    expect(store.commands()).toEqual(['prepare_graph_artifact', ...whole.chunks.map(() => 'save_graph_chunk'), 'save_graph_manifest']);
    for (const chunk of whole.chunks) expect(store.files.get(chunk.path)).toBe(chunk.content);
    const withoutTime = (manifest: string) => ({ ...JSON.parse(manifest), generatedAt: null });
    expect(withoutTime(store.files.get('graph.json')!)).toEqual(withoutTime(whole.manifest));
  });

  it.each([
    ['after a slice that took its time, sends each chunk in a task of its own', 5, ['pause', 'pause']],
    ['after a quick slice, sends the chunk at once', 0, ['prepare_graph_artifact', 'save_graph_chunk']],
  ])('%s', async (_name, msPerLook, beforeChunks) => {
    const clock = new ManualClock();
    if (msPerLook) clock.now = () => (clock.time += msPerLook);
    const store = fakeStore();
    const events: string[] = [];
    const invoke = (command: string, args: Record<string, unknown>) => (events.push(command), store.invoke(command, args));
    const saver = new GraphArtifactSaver({ invoke, clock, log: () => {}, pause: async () => void events.push('pause') });
    saver.update(source(3));
    clock.advanceSync(800);
    await saver.idle();
    const chunks = events.flatMap((event, at) => (event === 'save_graph_chunk' ? [events[at - 1]] : []));
    expect(chunks).toEqual(beforeChunks);
    expect(events.at(-1)).toBe('save_graph_manifest');
  });

  it('stops a pending save on dispose', async () => {
    const { clock, store, saver } = setup();
    saver.update(source(1));
    saver.dispose();
    clock.advanceSync(800);
    await saver.idle();
    expect(store.calls).toEqual([]);
  });
});
