// Keeps the source graph of the attached source root current, in two stages: a walk without
// contents that maps folders and files on the UI thread, then a function run that walks again
// with contents and builds the full graph in the source index worker.
import {
  buildSourceGraph,
  indexed,
  countSymbolNodes,
  emptyGraph,
  type Invoke,
  type IndexedGraph,
  type Note,
  type SourceFileRecord,
  type SourceGitStatus,
  type SourceIndexRecord,
} from '../graph';
import { runSourceIndex, type SourceIndexRun, type StartSourceIndexWorker } from '../workers/sourceIndexClient';

export const WALKING_TEXT = 'Walking source root...';
export const GIT_POLL_MS = 15_000;

const TEXT = {
  indexing: 'Indexing functions in background...',
  walkFailed: 'Repo indexing failed. Check the selected folder and try again.',
  functionsFailed: 'Function indexing failed. Repo map is still available.',
  commitDetected: 'Commit detected; re-indexing repo...',
  withoutGitignore: 'Re-indexing without .gitignore...',
  withGitignore: 'Re-indexing with .gitignore...',
  metadataOnly: 'Re-indexing repo metadata...',
} as const;

const LOG = {
  walk: 'Failed to index source root',
  functions: 'Failed to index repo functions',
  worker: 'Function index worker failed',
  poll: 'Failed to read git status',
} as const;

/** The two indexing options a vault's settings hold. */
export interface SourceOptions {
  ignoreGitignore: boolean;
  indexFunctions: boolean;
}

export type FunctionState = 'idle' | 'ready' | 'failed';

/** Everything the pipeline knows; replaced as a whole on every change. */
export interface SourcePipelineState {
  /** The source root as the walk answered it, or null before the first successful walk. */
  root: string | null;
  /** The records of the last walk, without contents; null when none. */
  files: SourceFileRecord[] | null;
  graph: IndexedGraph;
  /** The number of `symbol` and `component` nodes of `graph`. */
  symbols: number;
  git: SourceGitStatus | null;
  options: SourceOptions;
  functionState: FunctionState;
  walking: boolean;
  functionRunActive: boolean;
  progress: string;
}

/** What the status bar shows for the source root. */
export interface SourceStatus {
  /** The status item's text; "" hides the item. */
  text: string;
  /** A walk or a function run is active. */
  running: boolean;
  /** A walk is active (the indexing options wait for it). */
  walking: boolean;
  /** The source root's git summary, or null when none is known. */
  gitSummary: string | null;
}

/** Time and timers, injected so tests and the page drive the same class. */
export interface PipelineClock {
  setTimer(callback: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

export interface SourcePipelineDeps {
  invoke: Invoke;
  clock: PipelineClock;
  startWorker: StartSourceIndexWorker;
  /** The current notes; documents link to them by title. */
  notes: () => readonly Note[];
  /** Diagnostic log line, followed by the error. */
  log: (message: string, error: unknown) => void;
  /** Locale for digit grouping of counts; the page's locale when absent. */
  locale?: string;
}

const DEFAULT_OPTIONS: SourceOptions = { ignoreGitignore: false, indexFunctions: true };

function initialState(): SourcePipelineState {
  return {
    root: null,
    files: null,
    graph: emptyGraph(),
    symbols: 0,
    git: null,
    options: { ...DEFAULT_OPTIONS },
    functionState: 'idle',
    walking: false,
    functionRunActive: false,
    progress: '',
  };
}

/**
 * The source pipeline. The workspace calls `walk` (attach, vault open, re-index), `setGraphOpen`,
 * the two option setters and `reset`; it reads `state` and `status()` after each notification
 * of `subscribe`. Every walk and function run takes a new generation, and an answer whose
 * generation is no longer the latest is dropped.
 */
export class SourcePipeline {
  private current: SourcePipelineState = initialState();
  private readonly listeners = new Set<() => void>();
  private readonly counts: Intl.NumberFormat;
  private walkGeneration = 0;
  private functionGeneration = 0;
  private run: SourceIndexRun | null = null;
  private graphOpen = false;
  private pollTimer: unknown = null;
  private polling = false;
  private disposed = false;

  constructor(private readonly deps: SourcePipelineDeps) {
    this.counts = new Intl.NumberFormat(deps.locale);
  }

  get state(): SourcePipelineState {
    return this.current;
  }

  /** Calls `listener` after every change of the state; returns the unsubscribe. */
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /**
   * The status item: the progress text while a walk or function run is active, otherwise the
   * file and symbol counts once records exist, otherwise the last progress text.
   */
  status(): SourceStatus {
    const { walking, functionRunActive, files, progress, symbols, git } = this.current;
    const running = walking || functionRunActive;
    const showCounts = !running && files !== null && files.length > 0;
    return {
      text: showCounts ? this.filesAndSymbols(files.length, symbols) : progress,
      running,
      walking,
      gitSummary: git?.summary ?? null,
    };
  }

  /**
   * Maps a source root (the map stage) with a progress text, taking `options` as the current
   * options when given. Ends any function run. Resolves with the root the walk answered, or
   * null when it failed (the previous root, records and graph stay) or a newer walk replaced it.
   */
  async walk(root: string, progressText: string = WALKING_TEXT, options?: SourceOptions): Promise<string | null> {
    const generation = ++this.walkGeneration;
    this.endFunctionRun();
    this.update({ walking: true, progress: progressText, options: options ? { ...options } : this.current.options });
    let index: SourceIndexRecord;
    try {
      index = await this.indexSourceRoot(root, false);
    } catch (error) {
      if (generation !== this.walkGeneration) return null;
      this.deps.log(LOG.walk, error);
      this.update({ walking: false, progress: TEXT.walkFailed });
      return null;
    }
    if (generation !== this.walkGeneration) return null;
    const files = index.files.map(withoutContent);
    const graph = buildSourceGraph(files, index.root, this.deps.notes());
    this.update({
      root: index.root,
      files,
      graph,
      symbols: countSymbolNodes(graph),
      git: index.git,
      walking: false,
      functionState: 'idle',
      progress: this.mappedText(files.length),
    });
    this.schedulePoll();
    this.startFunctionStage();
    return index.root;
  }

  /** The graph panel opened or closed; the function stage waits for it to be open. */
  setGraphOpen(open: boolean): void {
    this.graphOpen = open;
    this.startFunctionStage();
  }

  /** Turns the gitignore option on or off; an attached root is walked again with it. */
  setIgnoreGitignore(ignoreGitignore: boolean): void {
    const { options, root } = this.current;
    if (options.ignoreGitignore === ignoreGitignore) return;
    this.update({ options: { ...options, ignoreGitignore } });
    if (root !== null) void this.walk(root, ignoreGitignore ? TEXT.withoutGitignore : TEXT.withGitignore);
  }

  /**
   * Turns the function option on or off. Off ends a running function worker and walks an
   * attached root again for its map only; on lets the function stage run once the panel is open.
   */
  setIndexFunctions(indexFunctions: boolean): void {
    const { options, root, files } = this.current;
    if (options.indexFunctions === indexFunctions) return;
    if (!indexFunctions) {
      this.endFunctionRun();
      this.update({ options: { ...options, indexFunctions } });
      if (root !== null) void this.walk(root, TEXT.metadataOnly);
      return;
    }
    this.update({ options: { ...options, indexFunctions }, functionState: 'idle' });
    if (root !== null) this.update({ progress: this.mappedText(files?.length ?? 0) });
    this.startFunctionStage();
  }

  /** Forgets the source root, its records and its graph, and restores the default options (another vault opened). */
  reset(): void {
    this.walkGeneration += 1;
    this.endFunctionRun();
    this.stopPoll();
    this.current = initialState();
    this.notify();
  }

  /** Ends the worker and the poll for good; answers still on their way are dropped. */
  dispose(): void {
    this.disposed = true;
    this.walkGeneration += 1;
    this.endFunctionRun();
    this.stopPoll();
  }

  // ---- Function stage ------------------------------------------------------------------

  private startFunctionStage(): void {
    const { options, root, walking, functionRunActive, functionState } = this.current;
    if (!options.indexFunctions || !this.graphOpen || root === null) return;
    if (walking || functionRunActive || functionState !== 'idle') return;
    void this.runFunctionStage(root);
  }

  private async runFunctionStage(root: string): Promise<void> {
    const generation = ++this.functionGeneration;
    this.update({ functionRunActive: true, progress: TEXT.indexing });
    let index: SourceIndexRecord;
    try {
      index = await this.indexSourceRoot(root, true);
    } catch (error) {
      if (generation !== this.functionGeneration) return;
      this.deps.log(LOG.functions, error);
      this.failFunctionRun();
      return;
    }
    if (generation !== this.functionGeneration) return;
    // Contents go to the worker only; the pipeline keeps the records without them.
    this.update({ git: index.git, files: index.files.map(withoutContent) });
    const run = runSourceIndex(this.deps.startWorker, {
      id: generation,
      root,
      files: index.files,
      notes: [...this.deps.notes()],
    });
    this.run = run;
    try {
      const answer = await run.answer;
      if (generation !== this.functionGeneration) return;
      this.run = null;
      this.update({
        // The worker's answer carries the lists only; the graph is indexed here, once.
        graph: indexed(answer.graph),
        symbols: answer.symbols,
        functionState: 'ready',
        functionRunActive: false,
        progress: this.filesAndSymbols(this.current.files?.length ?? 0, answer.symbols),
      });
    } catch (error) {
      if (generation !== this.functionGeneration) return;
      this.run = null;
      this.deps.log(LOG.worker, error);
      this.failFunctionRun();
    }
  }

  private failFunctionRun(): void {
    this.update({ functionRunActive: false, functionState: 'failed', progress: TEXT.functionsFailed });
  }

  /** Ends a running function run so that its answer, if any, is dropped. */
  private endFunctionRun(): void {
    this.functionGeneration += 1;
    this.run?.cancel();
    this.run = null;
    if (this.current.functionRunActive) this.update({ functionRunActive: false });
  }

  // ---- Git poll ------------------------------------------------------------------------

  private schedulePoll(): void {
    this.stopPoll();
    if (this.disposed) return;
    this.pollTimer = this.deps.clock.setTimer(() => {
      this.pollTimer = null;
      void this.pollGitStatus().finally(() => {
        if (this.pollTimer === null && this.current.root !== null) this.schedulePoll();
      });
    }, GIT_POLL_MS);
  }

  private stopPoll(): void {
    if (this.pollTimer === null) return;
    this.deps.clock.clearTimer(this.pollTimer);
    this.pollTimer = null;
  }

  /**
   * Reads the root's git status while it is a repository: a new signature (a commit or a branch
   * change) walks the root again; the same signature just refreshes the record.
   */
  private async pollGitStatus(): Promise<void> {
    const { root, git, walking } = this.current;
    if (root === null || !git?.isRepo || walking || this.polling) return;
    const generation = this.walkGeneration;
    this.polling = true;
    let polled: SourceGitStatus;
    try {
      polled = (await this.deps.invoke('git_source_status', { root })) as SourceGitStatus;
    } catch (error) {
      if (generation === this.walkGeneration) this.deps.log(LOG.poll, error);
      return;
    } finally {
      this.polling = false;
    }
    if (generation !== this.walkGeneration || this.current.walking) return;
    if (polled.signature !== this.current.git?.signature) void this.walk(root, TEXT.commitDetected);
    else this.update({ git: polled });
  }

  // ---- Helpers ---------------------------------------------------------------------------

  private indexSourceRoot(root: string, includeContent: boolean): Promise<SourceIndexRecord> {
    const ignoreGitignore = this.current.options.ignoreGitignore;
    return this.deps.invoke('index_source_root', { root, includeContent, ignoreGitignore }) as Promise<SourceIndexRecord>;
  }

  private mappedText(files: number): string {
    const functions = this.current.options.indexFunctions ? 'functions pending graph open' : 'functions off';
    return `${this.counts.format(files)} files mapped · ${functions}`;
  }

  private filesAndSymbols(files: number, symbols: number): string {
    return `${this.counts.format(files)} files · ${this.counts.format(symbols)} symbols`;
  }

  private update(patch: Partial<SourcePipelineState>): void {
    this.current = { ...this.current, ...patch };
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }
}

function withoutContent(record: SourceFileRecord): SourceFileRecord {
  return record.content === null ? record : { ...record, content: null };
}
