import { describe, expect, it, vi } from 'vitest';
import { computeGraphView, emptyGraph, IndexedGraph, type GraphNode } from '../../src/graph';
import type { GraphViewWorker } from '../../src/workers/graphViewCoordinator';
import { GraphSlice, NOTES_GRAPH_QUIET_MS, type GraphSourcePort, type LayoutStore, type SavedLayoutLike } from '../../src/views/graphSlice';
import { communityLegend, pathText } from '../../src/views/explainModel';
import { FakeCore, harness, openedVault, settle, type Harness } from '../workspace/fakes';
import { node } from '../graph/fixtures';

/** A source graph that tests replace by hand. */
class SourceStub implements GraphSourcePort {
  state: GraphSourcePort['state'] = { graph: emptyGraph(), files: null, git: null };
  private listeners = new Set<() => void>();
  set(patch: Partial<GraphSourcePort['state']>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}

interface Setup {
  h: Harness;
  slice: GraphSlice;
  source: SourceStub;
  saved: { vault: string; layout: SavedLayoutLike }[];
}

function sliceOver(h: Harness, options: { worker?: () => GraphViewWorker; layouts?: Record<string, SavedLayoutLike> } = {}): Setup {
  const source = new SourceStub();
  const saved: Setup['saved'] = [];
  const layout: LayoutStore<SavedLayoutLike> = {
    load: async (vault) => options.layouts?.[vault] ?? null,
    merge: (current, positions) => ({ nodes: new Map([...(current?.nodes ?? []), ...positions]) }),
    save: async (vault, value) => void saved.push({ vault, layout: value }),
  };
  const slice = new GraphSlice({
    workspace: h.store,
    source,
    clock: h.clock,
    log: (message) => h.logs.push(message),
    invoke: h.store.getState().desktop ? (command, args) => artifactCore(h.core)(command, args) : undefined,
    layout,
    worker: options.worker,
  });
  return { h, slice, source, saved };
}

/** The fake core with the artifact commands answering where the files went. */
function artifactCore(core: FakeCore) {
  return async (command: string, args: Record<string, unknown>): Promise<unknown> => {
    if (!['prepare_graph_artifact', 'save_graph_chunk', 'save_graph_manifest', 'save_graph_index'].includes(command)) return core.invoke(command, args);
    core.calls.push({ command, args });
    const failure = core.fail.get(command);
    if (failure) throw new Error(failure);
    return command === 'save_graph_index' ? `${args.vault}/.velloran/graph-index.json` : command === 'save_graph_manifest' ? `${args.vault}/.velloran/graph.json` : null;
  };
}

const DEMO_ACTIVE = 'note:home';
/** A desktop vault of `count` notes in a ring of links, each with one of three tags, opened. */
async function ringVault(count: number): Promise<Setup> {
  const files: Record<string, string> = {};
  for (let i = 0; i < count; i += 1) files[`N${i}.md`] = `# N${i}\n[[N${(i + 1) % count}]] #t${i % 3}\n`;
  const core = new FakeCore(files);
  core.appState = { vaultPath: '/v', theme: null };
  const setup = sliceOver(harness({ desktop: true, core }));
  await setup.h.store.start();
  return setup;
}

/** Makes every look at the clock find `ms` more gone, as long work would. */
function slowClock(h: Harness, ms: number): void {
  const now = h.clock.now.bind(h.clock);
  let spent = 0;
  h.clock.now = () => now() + (spent += ms);
}

const drawnIds = (slice: GraphSlice) => slice.getState().drawn.nodes.map((n) => n.id);

describe('graph panel selection rules', () => {
  it('opening the panel inspects the active note, traces from it and aims at the first other drawn node', () => {
    const { slice, h } = sliceOver(harness());
    slice.open();
    const { selection } = slice.getState();
    expect(h.store.getState().dialogs.graph).toBe(true);
    expect(selection.selectedNodeId).toBe(DEMO_ACTIVE);
    expect(selection.pathSourceId).toBe(DEMO_ACTIVE);
    expect(drawnIds(slice)[0]).toBe(DEMO_ACTIVE);
    expect(selection.pathTargetId).toBe(drawnIds(slice)[1]);
    expect(pathText(slice.getState().view).found).toBe(true);
  });

  it('local mode shows the neighbourhood of the active note, global mode every note', () => {
    const { slice, h } = sliceOver(harness());
    h.store.selectNote('product-plan');
    const local = drawnIds(slice);
    expect(local[0]).toBe('note:product-plan');
    expect(local).toContain('note:home');
    expect(local).not.toContain('tag:idea');
    h.store.setPrefs({ graphMode: 'global' });
    expect(drawnIds(slice)).toEqual(expect.arrayContaining(['note:home', 'note:product-plan', 'note:github-sync', 'note:backlinks', 'tag:idea']));
    expect(h.store.getState().graphCounts).toEqual({ drawn: drawnIds(slice).length, total: slice.getState().merged.nodes.length });
  });

  it('"Repo only" switches to global mode, "Notes only" and the palette origin keep the mode', () => {
    const { slice, h } = sliceOver(harness());
    slice.chooseOrigin('notes');
    expect(h.store.getState().prefs).toMatchObject({ graphOrigin: 'notes', graphMode: 'local' });
    slice.setGraphOrigin('repo');
    expect(h.store.getState().prefs).toMatchObject({ graphOrigin: 'repo', graphMode: 'local' });
    slice.chooseOrigin('repo');
    expect(h.store.getState().prefs).toMatchObject({ graphOrigin: 'repo', graphMode: 'global' });
  });

  it('clicking a note node makes its note active and toggles its expansion', () => {
    const { slice, h } = sliceOver(harness());
    slice.open();
    const plan = slice.getState().drawn.nodes.find((n) => n.id === 'note:product-plan') as GraphNode;
    slice.selectNode(plan);
    expect(h.store.getState().activeNoteId).toBe('product-plan');
    expect(slice.getState().selection).toMatchObject({ selectedNodeId: 'note:product-plan', pathSourceId: 'note:product-plan', expandedNodeIds: ['note:product-plan'] });
    slice.selectNode(plan);
    expect(slice.getState().selection.expandedNodeIds).toEqual([]);
  });

  it('an edge click inspects it from its source; the background goes back to the active note', () => {
    const { slice } = sliceOver(harness());
    slice.open();
    const edge = slice.getState().drawn.edges[0];
    slice.selectEdge(edge);
    expect(slice.getState().selection).toMatchObject({ selectedEdgeId: edge.id, selectedNodeId: edge.source });
    slice.backgroundClick();
    expect(slice.getState().selection).toMatchObject({ selectedEdgeId: null, selectedNodeId: DEMO_ACTIVE });
  });

  it('hiding every community empties the view; a depth change shows them all again', () => {
    const { slice, h } = sliceOver(harness());
    h.store.setPrefs({ graphMode: 'global' });
    const legend = communityLegend(slice.getState().view!.filtered);
    expect(legend.length).toBeGreaterThan(1);
    slice.setHiddenCommunities(legend.map((entry) => entry.key));
    expect(drawnIds(slice)).toEqual([]);
    slice.toggleCommunity(legend[0].key);
    expect(slice.getState().selection.hiddenCommunities).toHaveLength(legend.length - 1);
    h.store.setPrefs({ graphDepth: 2 });
    expect(slice.getState().selection.hiddenCommunities).toEqual([]);
    expect(drawnIds(slice).length).toBeGreaterThan(0);
  });

  it('a changed search empties the expanded nodes; the palette search opens the repo graph', () => {
    const { slice, h } = sliceOver(harness());
    slice.open();
    slice.selectNode(node('tag:idea', { type: 'tag' }));
    expect(slice.getState().selection.expandedNodeIds).toEqual(['tag:idea']);
    slice.searchSymbols('  parse ');
    expect(slice.getState().searchText).toBe('parse');
    expect(slice.getState().selection.expandedNodeIds).toEqual([]);
    expect(h.store.getState().prefs).toMatchObject({ graphMode: 'global', graphOrigin: 'repo', graphNodeType: 'all' });
  });

  it('a path is traced in the visible graph; an end outside it yields the no-path text', () => {
    const { slice, h } = sliceOver(harness());
    h.store.setPrefs({ graphMode: 'global' });
    slice.setPathEnds({ source: 'note:home', target: 'note:github-sync' });
    expect(pathText(slice.getState().view)).toEqual({ text: 'Home -> GitHub Sync', found: true });
    slice.setHiddenCommunities([]);
    h.store.setPrefs({ graphNodeType: 'note' });
    slice.setPathEnds({ source: 'note:home', target: 'tag:idea' });
    expect(pathText(slice.getState().view).text).toBe('No path in the visible graph.');
  });
});

describe('graph slice wiring', () => {
  it('the function stage follows the panel however it opens and closes', () => {
    const { slice, h } = sliceOver(harness());
    const told = vi.spyOn(h.source, 'setGraphOpen');
    slice.open();
    h.store.setDialog('graph', false);
    h.store.setGraphOpen(true);
    slice.close();
    expect(told.mock.calls).toEqual([[true], [false], [true], [false]]);
  });

  it('follows the source graph and computes large graphs in the worker too', async () => {
    const asked: number[] = [];
    const worker: GraphViewWorker = {
      available: true,
      setGraph: async (graph) => asked.push(graph.nodes.length),
      computeView: async () => {
        throw new Error('worker down');
      },
    };
    const { slice, source, h } = sliceOver(harness(), { worker: () => worker });
    slice.open();
    const big = new IndexedGraph(Array.from({ length: 800 }, (_, i) => node(`file:f${i}`, { type: 'file' })), []);
    source.set({ graph: big });
    expect(slice.getState().merged.nodes.length).toBe(804 + slice.getState().merged.nodes.filter((n) => n.type === 'tag').length);
    await settle();
    expect(asked).toHaveLength(1);
    expect(h.logs).toContain('Graph worker view failed; using main-thread fallback');
    expect(slice.getState().view).not.toBeNull();
  });

  it('writes the artifact after a vault opens and again after a note edit, and shows where', async () => {
    const core = new FakeCore({ 'A.md': '# A\n[[B]]\n', 'B.md': '# B\n' });
    core.appState = { vaultPath: '/v', theme: null };
    const setup = sliceOver(harness({ desktop: true, core }));
    const { h } = setup;
    await h.store.start();
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    expect(core.callsOf('prepare_graph_artifact')).toHaveLength(1);
    expect(core.callsOf('save_graph_chunk').map((c) => c.path)).toEqual(['graph/nodes-vault-1.json', 'graph/edges-links_to-1.json']);
    expect(h.store.getState().artifactLocation).toBe('/v/.velloran/graph.json');

    h.store.replaceActiveContent('# A\n[[B]] #fresh\n');
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    const lastChunks = core.callsOf('save_graph_chunk').slice(-3).map((c) => c.path);
    expect(lastChunks).toEqual(['graph/nodes-vault-1.json', 'graph/edges-links_to-1.json', 'graph/edges-tagged_with-1.json']);
  });

  it('keeps the graph and its artifact after keys typed into prose, and rebuilds both after a key that adds a tag', async () => {
    const core = new FakeCore({ 'A.md': '# A\n[[B]]\n', 'B.md': '# B\n' });
    core.appState = { vaultPath: '/v', theme: null };
    const { h, slice } = sliceOver(harness({ desktop: true, core }));
    await h.store.start();
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    const merged = slice.getState().merged;
    const chunks = core.callsOf('save_graph_chunk').length;
    h.store.replaceActiveContent('# A\n[[B]]\nprose typed on\n');
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    expect(slice.getState().merged).toBe(merged);
    expect(core.callsOf('save_graph_chunk')).toHaveLength(chunks);
    h.store.replaceActiveContent('# A\n[[B]]\nprose typed on #fresh\n');
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    expect(slice.getState().merged.nodes.map((n) => n.id)).toContain('tag:fresh');
    expect(core.callsOf('save_graph_chunk').length).toBeGreaterThan(chunks);
  });

  it("reads a vault's notes in slices that leave the thread between them, and the graph then holds every note", async () => {
    const { h, slice } = await ringVault(300);
    // Each look at the clock finds a millisecond gone, as reading a large vault would.
    slowClock(h, 1);
    const setTimer = vi.spyOn(h.clock, 'setTimer');
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    // Every slice after the first waits for a timer of its own.
    const laterSlices = setTimer.mock.calls.filter(([, ms]) => ms === 0).length;
    expect(laterSlices).toBeGreaterThan(0);
    const ids = slice.getState().merged.nodes.map((n) => n.id);
    expect(ids.filter((id) => id.startsWith('note:'))).toHaveLength(300);
    expect(ids.filter((id) => id.startsWith('tag:')).sort()).toEqual(['tag:t0', 'tag:t1', 'tag:t2']);
    expect(h.store.getState().graphCounts?.total).toBe(303);
  });

  it('replaces the merged graph in a task of its own, after the task of the rebuild\'s last slice', async () => {
    const { h, slice } = await ringVault(1500);
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    // Each look at the clock finds three milliseconds gone: a task that builds looks more than once.
    slowClock(h, 3);
    let looks = 0;
    const now = h.clock.now.bind(h.clock);
    h.clock.now = () => ((looks += 1), now());
    const looksWhereReplaced: number[] = [];
    const setTimer = h.clock.setTimer.bind(h.clock);
    h.clock.setTimer = (callback, ms) =>
      setTimer(() => {
        const before = slice.getState().merged;
        looks = 0;
        callback();
        if (slice.getState().merged !== before) looksWhereReplaced.push(looks);
      }, ms);
    h.store.replaceActiveContent('# N0\n[[N1]] #t0 #fresh\n');
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    expect(slice.getState().merged.nodes.map((n) => n.id)).toContain('tag:fresh');
    expect(looksWhereReplaced).toEqual([0]);
  });

  it('sends an edit\'s merged graph to the worker in the task after the merge, and shows its answer', async () => {
    const sent: IndexedGraph[] = [];
    const worker: GraphViewWorker = {
      available: true,
      setGraph: async (graph) => sent.push(graph as IndexedGraph),
      computeView: async (request) => computeGraphView(sent.at(-1)!, request),
    };
    const core = new FakeCore(Object.fromEntries(Array.from({ length: 900 }, (_, i) => [`N${i}.md`, `# N${i}\n[[N${(i + 1) % 900}]]\n`])));
    core.appState = { vaultPath: '/v', theme: null };
    const { h, slice } = sliceOver(harness({ desktop: true, core }), { worker: () => worker });
    await h.store.start();
    // With the panel open, views of a graph this large go to the worker.
    slice.open();
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    // For each task: whether it replaced the merged graph, and how many graphs it sent.
    const tasks: [boolean, number][] = [];
    const setTimer = h.clock.setTimer.bind(h.clock);
    h.clock.setTimer = (callback, ms) =>
      setTimer(() => {
        const [merged, sends] = [slice.getState().merged, sent.length];
        callback();
        tasks.push([slice.getState().merged !== merged, sent.length - sends]);
      }, ms);
    h.store.replaceActiveContent('# N0\n[[N1]] #fresh\n');
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    await settle();
    const merging = tasks.findIndex(([replaced]) => replaced);
    expect(tasks.slice(merging, merging + 2)).toEqual([
      [true, 0],
      [false, 1],
    ]);
    expect(sent.at(-1)).toBe(slice.getState().merged);
    expect(slice.getState().view?.filtered.nodes.map((n) => n.id)).toContain('tag:fresh');
    expect(h.store.getState().graphCounts?.total).toBe(901);
  });

  it('rebuilds the graph after an edit in slices that leave the thread between them; a key typed meanwhile starts it over', async () => {
    const { h, slice } = await ringVault(1500);
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    // Each look at the clock finds three milliseconds gone, as rebuilding a large vault's graph would.
    slowClock(h, 3);
    // Counts the slices an edit takes, and can type a key before the last one.
    const setTimer = h.clock.setTimer.bind(h.clock);
    let slices = 0;
    let typeBefore = -1;
    let meanwhile: IndexedGraph | null = null;
    h.clock.setTimer = (callback, ms) => {
      const handle = setTimer(callback, ms);
      if (ms === 0 && ++slices === typeBefore) {
        setTimer(() => {
          meanwhile = slice.getState().merged;
          h.store.replaceActiveContent('# N0\n[[N1]] #t0 #fresh\n');
        }, 0);
      }
      return handle;
    };
    // Prose typed: the notes' facts are read in slices, and the graph stays.
    h.store.replaceActiveContent('# N0\n[[N1]] #t0 prose\n');
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    const readingSlices = slices;
    slices = 0;
    h.store.replaceActiveContent('# N0\n[[N1]] #t0 #half\n');
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    const half = slice.getState().merged;
    expect(half.nodes.map((n) => n.id)).toContain('tag:half');
    // A tag typed: the rebuild after the reading takes slices of its own.
    expect(slices - readingSlices).toBeGreaterThan(1);
    // The last two tasks are the merge's and the view's: the key comes before the build's last slice.
    typeBefore = slices - 2;
    slices = 0;
    h.store.replaceActiveContent('# N0\n[[N1]] #t0 #other\n');
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    // The key came during the rebuild for "#other", which was dropped: the graph went from "#half" to "#fresh".
    expect(meanwhile).toBe(half);
    const ids = slice.getState().merged.nodes.map((n) => n.id);
    expect(ids).toContain('tag:fresh');
    expect(ids.filter((id) => id === 'tag:half' || id === 'tag:other')).toEqual([]);
    expect(ids.filter((id) => id.startsWith('note:'))).toHaveLength(1500);
    // Every other note's node is the one the earlier build made.
    const reused = slice.getState().merged.nodes.filter((n) => half.nodes.includes(n));
    expect(reused).toHaveLength(half.nodes.length - 2);
  });

  it('falls back to the single-file index when a chunk cannot be written', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    core.fail.set('save_graph_chunk', 'disk full');
    core.appState = { vaultPath: '/v', theme: null };
    const { h } = sliceOver(harness({ desktop: true, core }));
    await h.store.start();
    await h.clock.advance(NOTES_GRAPH_QUIET_MS + 800);
    expect(h.logs).toContain('Failed to save chunked graph artifact');
    expect(h.store.getState().artifactLocation).toBe('/v/.velloran/graph-index.json');
  });

  it('loads the vault layout, merges commits into it and stores each merge', async () => {
    const core = new FakeCore({ 'A.md': '# A\n' });
    const { h, slice, saved } = sliceOver(await openedVault(core, '/v'), { layouts: { '/w': { nodes: new Map([['note:A.md', { x: 1, y: 2 }]]) } } });
    core.otherVaults.set('/w', new Map([['A.md', '# A\n']]));
    await h.store.openVaultByPath('/w');
    await settle();
    expect(slice.getState().savedLayout?.nodes.get('note:A.md')).toEqual({ x: 1, y: 2 });
    slice.commitLayout(new Map([['note:B.md', { x: 5, y: 6, z: 7 }]]), 'force3d');
    await settle();
    expect(saved.map((entry) => [entry.vault, [...entry.layout.nodes]])).toEqual([
      ['/w', [['note:A.md', { x: 1, y: 2 }], ['note:B.md', { x: 5, y: 6, z: 7 }]]],
    ]);
  });
});
