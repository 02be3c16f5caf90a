// The workspace's graph slice: the merged graph of the notes and the source root, the view the
// panel asks for, the panel's own state (search, selection, path ends, hidden communities,
// expanded nodes, labels, fit, saved layout) and the operations the panel, the inspector card,
// the status bar and the palette use. Plain TypeScript; components read it through a hook.

import {
  buildNoteGraph,
  NoteFacts,
  emptyGraph,
  GraphArtifactSaver,
  mergeGraphs,
  noteGraphSteps,
  noteNodeId,
  sameNoteGraph,
  stepWithin,
  withDegrees,
  type GraphEdge,
  type GraphNode,
  type GraphViewRequest,
  type GraphViewResult,
  type Invoke,
  type IndexedGraph,
  type Note,
  type SourceFileRecord,
  type SourceGitStatus,
} from '../graph';
import { timeTask, timeTaskThroughMicrotasks } from '../graph/taskTiming';
import { GraphViewCoordinator, type GraphViewWorker } from '../workers/graphViewCoordinator';
import type { Clock } from '../workspace/clock';
import type { GraphOrigin, UiPrefs } from '../workspace/prefs';
import type { WorkspaceState } from '../workspace/store';
import type { LayoutPosition, LayoutPositions } from './engineProps';
import type { DrawnGraph } from './explainModel';
import * as rules from './selectionRules';
import { buildViewRequest, filtersChanged } from './viewRequest';

/** Notes typed in a burst rebuild the merged graph once, after this pause. */
export const NOTES_GRAPH_QUIET_MS = 150;

/**
 * Before a rebuild, the notes' links and tags are read for at most this long at a time, then
 * the page gets its thread back: reading a large vault just opened at once held every key and
 * click for seconds.
 */
export const NOTE_FACTS_SLICE_MS = 8;

/**
 * The note graph is then rebuilt for at most this long at a time: at 20,000 notes the whole
 * rebuild held the page for several frames after every edit that changed a link or a tag.
 */
export const NOTE_GRAPH_SLICE_MS = 8;

export type GraphEngineName = 'canvas2d' | 'force3d';

/** A saved layout as far as the panel reads it: the engines start from its positions. */
export interface SavedLayoutLike {
  nodes: LayoutPositions;
}

/** Loading, merging and storing the vault's saved layout. */
export interface LayoutStore<L extends SavedLayoutLike> {
  load(vault: string): Promise<L | null>;
  merge(current: L | null, positions: Map<string, LayoutPosition>, engine: GraphEngineName): L;
  save(vault: string, layout: L): Promise<void>;
}

/** What the slice reads and calls of the workspace store. */
export interface GraphWorkspacePort {
  getState(): WorkspaceState;
  subscribe(listener: () => void): () => void;
  selectNote(id: string): void;
  setPrefs(patch: Partial<UiPrefs>): void;
  setGraphOpen(open: boolean): void;
  setGraphCounts(drawn: number, total: number): void;
  setArtifactLocation(location: string | null): void;
}

/** What the slice reads of the source pipeline. */
export interface GraphSourcePort {
  readonly state: { graph: IndexedGraph; files: SourceFileRecord[] | null; git: SourceGitStatus | null };
  subscribe(listener: () => void): () => void;
}

export interface GraphSliceDeps<L extends SavedLayoutLike> {
  workspace: GraphWorkspacePort;
  source: GraphSourcePort;
  clock: Clock;
  log: (message: string, error?: unknown) => void;
  /** The native core's commands; absent in browser mode, where no artifact is written. */
  invoke?: Invoke;
  layout?: LayoutStore<L>;
  /** The query worker, for graphs large enough to compute off the page. */
  worker?: () => GraphViewWorker;
}

export interface GraphPanelState<L extends SavedLayoutLike = SavedLayoutLike> {
  merged: IndexedGraph;
  view: GraphViewResult | null;
  /** The draw graph's nodes with degrees, the active note's first in local mode. */
  drawn: DrawnGraph;
  activeNodeId: string | null;
  selection: rules.PanelSelection;
  searchText: string;
  showLabels: boolean;
  fitRequest: number;
  savedLayout: L | null;
  filterOpen: boolean;
}

/** The active note's node id: the note with the active id, else the first note. */
export function activeNodeIdOf(state: Pick<WorkspaceState, 'notes' | 'activeNoteId'>): string | null {
  const active: Note | undefined = state.notes.find((note) => note.id === state.activeNoteId) ?? state.notes[0];
  return active ? noteNodeId(active.id) : null;
}

const EMPTY_DRAWN: DrawnGraph = { nodes: [], edges: [] };

export class GraphSlice<L extends SavedLayoutLike = SavedLayoutLike> {
  private state: GraphPanelState<L>;
  private readonly listeners = new Set<() => void>();
  private readonly coordinator: GraphViewCoordinator;
  private readonly saver: GraphArtifactSaver | null;
  private seen: WorkspaceState;
  private seenSource: GraphSourcePort['state'];
  /** What each note's text gave the graph, so a rebuild reads again only the notes that changed. */
  private readonly noteFacts = new NoteFacts();
  private noteGraph: { notes: readonly Note[]; graph: IndexedGraph } | null = null;
  private lastRequest: string | null = null;
  private notesTimer: unknown = null;
  /** The view's recomputation after an edit's merge, waiting for a task of its own. */
  private viewTimer: unknown = null;
  private layoutVault: string | null = null;
  private readonly unsubscribe: Array<() => void>;

  constructor(private readonly deps: GraphSliceDeps<L>) {
    this.coordinator = new GraphViewCoordinator({
      client: deps.worker,
      clock: deps.clock,
      log: deps.log,
      onView: (view) => this.showView(view),
    });
    this.saver = deps.invoke
      ? new GraphArtifactSaver({
          invoke: deps.invoke,
          clock: deps.clock,
          log: deps.log,
          onLocation: (location) => deps.workspace.setArtifactLocation(location),
        })
      : null;
    this.seen = deps.workspace.getState();
    this.seenSource = deps.source.state;
    this.state = {
      merged: emptyGraph(),
      view: null,
      drawn: EMPTY_DRAWN,
      activeNodeId: activeNodeIdOf(this.seen),
      selection: rules.EMPTY_SELECTION,
      searchText: '',
      showLabels: false,
      fitRequest: 0,
      savedLayout: null,
      filterOpen: false,
    };
    this.unsubscribe = [
      deps.workspace.subscribe(() => timeTask('workspace-change', () => this.onWorkspaceChange())),
      deps.source.subscribe(() => timeTask('source-change', () => this.onSourceChange())),
    ];
    this.rebuildMerged();
    this.loadLayout(this.seen.vaultPath);
  }

  getState = (): GraphPanelState<L> => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Stops listening, the pending rebuild and the artifact saver's waiting save. */
  dispose(): void {
    for (const stop of this.unsubscribe) stop();
    this.cancelNotesTimer();
    this.cancelViewTimer();
    this.coordinator.dispose();
    this.saver?.dispose();
  }

  /** Resolves once no artifact save is running or waiting (tests and shutdown). */
  artifactIdle(): Promise<void> {
    return this.saver?.idle() ?? Promise.resolve();
  }

  // ---- Operations of the panel, the card and the palette --------------------------------

  open(): void {
    this.deps.workspace.setGraphOpen(true);
  }

  close(): void {
    this.setFilterOpen(false);
    this.deps.workspace.setGraphOpen(false);
  }

  setSearchText(searchText: string): void {
    if (searchText === this.state.searchText) return;
    this.apply({ searchText, selection: rules.resetVisibility(this.state.selection) });
  }

  /** The origin buttons: "Repo only" also switches to the whole graph. */
  chooseOrigin(origin: GraphOrigin): void {
    this.deps.workspace.setPrefs(origin === 'repo' ? { graphOrigin: origin, graphMode: 'global' } : { graphOrigin: origin });
  }

  /** The palette's origin command: the mode stays as it is. */
  setGraphOrigin(origin: GraphOrigin): void {
    this.deps.workspace.setPrefs({ graphOrigin: origin });
  }

  /** The palette's function search: the whole repo graph, unfiltered, searched for `text`. */
  searchSymbols(text: string): void {
    this.deps.workspace.setPrefs({ graphMode: 'global', graphOrigin: 'repo', graphNodeType: 'all', graphEdgeType: 'all', graphProvenance: 'all' });
    this.setSearchText(text.trim());
    this.open();
  }

  selectNode = (node: GraphNode): void => {
    const { selection, activateNoteId } = rules.selectNode(this.state.selection, node);
    this.apply({ selection });
    if (activateNoteId !== null) this.deps.workspace.selectNote(activateNoteId);
  };

  selectEdge = (edge: GraphEdge): void => {
    this.apply({ selection: rules.selectEdge(this.state.selection, edge) });
  };

  backgroundClick = (): void => {
    this.apply({ selection: rules.clickBackground(this.state.selection, this.state.activeNodeId) });
  };

  chooseHub(nodeId: string): void {
    this.apply({ selection: rules.chooseHub(this.state.selection, nodeId) });
  }

  setPathEnds(ends: { source?: string; target?: string }): void {
    const selection = { ...this.state.selection };
    if (ends.source !== undefined) selection.pathSourceId = ends.source;
    if (ends.target !== undefined) selection.pathTargetId = ends.target;
    this.apply({ selection });
  }

  toggleCommunity(key: string): void {
    this.apply({ selection: rules.toggleCommunity(this.state.selection, key) });
  }

  /** Hides the given legend keys, or shows every community again when `keys` is empty. */
  setHiddenCommunities(keys: readonly string[]): void {
    this.apply({ selection: rules.setAllCommunities(this.state.selection, keys) });
  }

  toggleLabels(): void {
    this.apply({ showLabels: !this.state.showLabels });
  }

  requestFit(): void {
    this.apply({ fitRequest: this.state.fitRequest + 1 });
  }

  setFilterOpen(filterOpen: boolean): void {
    if (filterOpen !== this.state.filterOpen) this.apply({ filterOpen });
  }

  /** An engine settled: its positions join the saved layout, which is stored at once. */
  commitLayout(positions: Map<string, LayoutPosition>, engine: GraphEngineName): void {
    const layout = this.deps.layout;
    if (!layout) return;
    const merged = layout.merge(this.state.savedLayout, positions, engine);
    this.apply({ savedLayout: merged });
    const vault = this.seen.vaultPath;
    if (vault) layout.save(vault, merged).catch((error) => this.deps.log('Failed to save graph layout', error));
  }

  // ---- Following the workspace and the source root ------------------------------------

  private onWorkspaceChange(): void {
    const before = this.seen;
    const after = this.deps.workspace.getState();
    this.seen = after;
    let selection = this.state.selection;
    if (before.notes !== after.notes) {
      selection = rules.clearEdge(selection);
      this.scheduleNotesRebuild();
    }
    if (filtersChanged(before.prefs, after.prefs)) selection = rules.resetVisibility(selection);
    const activeNodeId = activeNodeIdOf(after);
    const opened = after.dialogs.graph && !before.dialogs.graph;
    if (after.dialogs.graph && (opened || activeNodeId !== this.state.activeNodeId)) {
      selection = rules.anchorOnActive(selection, activeNodeId);
    }
    if (before.vaultPath !== after.vaultPath) this.loadLayout(after.vaultPath);
    if (before.vaultPath !== after.vaultPath || before.sourceRoot !== after.sourceRoot) this.updateArtifact();
    if (!after.dialogs.graph && this.state.filterOpen) this.state = { ...this.state, filterOpen: false };
    this.apply({ selection, activeNodeId });
  }

  private onSourceChange(): void {
    const before = this.seenSource;
    const after = this.deps.source.state;
    this.seenSource = after;
    if (before.graph !== after.graph) this.rebuildMerged();
    else if (before.git !== after.git) this.updateArtifact();
    if (before.files !== after.files) this.refreshView();
  }

  private scheduleNotesRebuild(): void {
    this.cancelNotesTimer();
    this.notesTimer = this.deps.clock.setTimer(() => timeTask('facts', () => this.readFactsThenRebuild(0)), NOTES_GRAPH_QUIET_MS);
  }

  /**
   * Reads the facts of the notes from `from` on, a slice at a time, and rebuilds once every note's
   * are known. A change of the notes meanwhile cancels the next slice and starts over after its
   * pause; what was read stays known.
   */
  private readFactsThenRebuild(from: number): void {
    this.notesTimer = null;
    const { clock } = this.deps;
    const notes = this.seen.notes;
    const until = clock.now() + NOTE_FACTS_SLICE_MS;
    let next = from;
    while (next < notes.length && clock.now() < until) {
      // The clock is asked once per few notes: each note takes far less than a millisecond.
      for (const end = Math.min(next + 16, notes.length); next < end; next += 1) this.noteFacts.of(notes[next]);
    }
    if (next < notes.length) {
      this.notesTimer = clock.setTimer(() => timeTask('facts', () => this.readFactsThenRebuild(next)), 0);
      return;
    }
    // Keys typed into a note's prose leave the graph as it was: nothing to rebuild, merge,
    // send to the worker or write to the artifact.
    const built = this.noteGraph;
    if (built && sameNoteGraph(built.notes, notes, this.noteFacts)) this.noteGraph = { notes, graph: built.graph };
    // The rebuild starts in a task of its own: this one has had its slice.
    else this.notesTimer = clock.setTimer(() => timeTask('build', () => this.buildThenMerge(notes, noteGraphSteps(notes, this.noteFacts))), 0);
  }

  /**
   * Goes on with a note graph build for a slice of time, then merges it once it is done. A change
   * of the notes meanwhile cancels the next slice (the build is dropped and started over).
   */
  private buildThenMerge(notes: readonly Note[], steps: Generator<void, IndexedGraph, void>): void {
    this.notesTimer = null;
    const { clock } = this.deps;
    const step = stepWithin(steps, () => clock.now(), NOTE_GRAPH_SLICE_MS);
    if (!step) {
      this.notesTimer = clock.setTimer(() => timeTask('build', () => this.buildThenMerge(notes, steps)), 0);
      return;
    }
    // The note graph's build yields no values: it stops only when done.
    if (!step.done) return;
    this.noteGraph = { notes, graph: step.value };
    // Merging, the worker's change and the artifact's restart follow in a task of their own, after the build's last slice.
    this.notesTimer = clock.setTimer(() => timeTask('merge', () => this.rebuildMerged(true)), 0);
  }

  private cancelNotesTimer(): void {
    if (this.notesTimer === null) return;
    this.deps.clock.clearTimer(this.notesTimer);
    this.notesTimer = null;
  }

  /**
   * The merged graph from the current notes and source graph; the note graph is reused while the
   * notes stay. After an edit (`viewLater`) the view is recomputed in a task of its own: sending
   * the change to the worker costs about what the merge does at 80,000 nodes.
   */
  private rebuildMerged(viewLater = false): void {
    this.cancelNotesTimer();
    const notes = this.seen.notes;
    if (this.noteGraph?.notes !== notes) this.noteGraph = { notes, graph: buildNoteGraph(notes, this.noteFacts) };
    const sourceGraph = this.deps.source.state.graph;
    const noteGraph = this.noteGraph.graph;
    const merged =
      sourceGraph.nodes.length === 0 && sourceGraph.edges.length === 0 ? noteGraph : timeTask('merge-graphs', () => mergeGraphs(noteGraph, sourceGraph));
    this.state = { ...this.state, merged };
    this.lastRequest = null;
    this.updateArtifact();
    this.cancelViewTimer();
    if (!viewLater) {
      this.apply({});
      return;
    }
    this.viewTimer = this.deps.clock.setTimer(() => {
      this.viewTimer = null;
      timeTask('view', () => this.refreshView());
    }, 0);
  }

  private cancelViewTimer(): void {
    if (this.viewTimer === null) return;
    this.deps.clock.clearTimer(this.viewTimer);
    this.viewTimer = null;
  }

  private updateArtifact(): void {
    const { vaultPath, sourceRoot } = this.seen;
    this.saver?.update(vaultPath ? { vaultPath, sourceRoot, sourceGit: this.deps.source.state.git, graph: this.state.merged } : null);
  }

  private loadLayout(vault: string | null): void {
    this.layoutVault = vault;
    this.state = { ...this.state, savedLayout: null };
    const layout = this.deps.layout;
    if (!vault || !layout) return;
    layout.load(vault).then(
      (savedLayout) => {
        if (this.layoutVault === vault) this.apply({ savedLayout });
      },
      (error) => this.deps.log('Failed to load graph layout', error),
    );
  }

  // ---- The one update path ---------------------------------------------------------------

  private apply(patch: Partial<GraphPanelState<L>>): void {
    this.state = { ...this.state, ...patch };
    this.refreshView();
  }

  /**
   * Recomputes the view when its request changed, then re-anchors the path target, then tells the
   * listeners. While the recomputation after a merge waits for its task, a change meanwhile (a key
   * in the editor) leaves it to that task, which reads the latest request.
   */
  private refreshView(): void {
    if (this.viewTimer !== null) {
      this.notify();
      return;
    }
    for (let round = 0; round < 2; round += 1) {
      const request = this.request();
      const shown = { panelOpen: this.seen.dialogs.graph };
      // Opening or closing the panel may move the view to or from the worker.
      const key = JSON.stringify([request, shown]);
      if (key === this.lastRequest) break;
      this.lastRequest = key;
      const view = timeTask('recompute', () => this.coordinator.recompute(this.state.merged, request, shown));
      this.showView(view, false);
      // Like the anchoring on the active note, the path target is only chosen while the panel shows it.
      if (!this.seen.dialogs.graph) break;
      const selection = rules.fillPathTarget(this.state.selection, this.state.drawn.nodes.map((node) => node.id));
      if (selection === this.state.selection) break;
      this.state = { ...this.state, selection };
    }
    this.notify();
  }

  private request(): GraphViewRequest {
    const { selection } = this.state;
    return buildViewRequest({
      prefs: this.seen.prefs,
      activeNodeId: this.state.activeNodeId,
      searchText: this.state.searchText,
      hiddenCommunities: selection.hiddenCommunities,
      expandedNodeIds: selection.expandedNodeIds,
      sourceFileCount: this.deps.source.state.files?.length ?? 0,
      pathSourceId: selection.pathSourceId,
      pathTargetId: selection.pathTargetId,
    });
  }

  /** Shows a view; a worker's late answer also tells the listeners. */
  private showView(view: GraphViewResult, notify = true): void {
    timeTask('show-view', () => this.takeView(view));
    if (notify) this.notify();
  }

  private takeView(view: GraphViewResult): void {
    const centre = this.seen.prefs.graphMode === 'local' ? this.state.activeNodeId : null;
    this.state = { ...this.state, view, drawn: withDegrees(view.draw, view.drawDegrees, centre) };
    const total = this.state.merged.nodes.length;
    timeTaskThroughMicrotasks('graph-counts', () => this.deps.workspace.setGraphCounts(view.draw.nodes.length, total));
  }

  private notify(): void {
    timeTaskThroughMicrotasks('listeners', () => {
      for (const listener of [...this.listeners]) listener();
    });
  }
}
