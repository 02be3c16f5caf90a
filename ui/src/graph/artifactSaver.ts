import { buildGraphIndex, graphArtifactSteps, type GraphArtifactInput, type GraphChunk } from './artifact';
import { stepWithin } from './steps';
import { timeTask } from './taskTiming';

/** Calls a named command of the native core; rejects with its error. */
export type Invoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

/** Time and timers, injected so the saver runs the same in the UI, in tests and in Node. */
export interface SaverClock {
  now(): number;
  setTimer(callback: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

export interface GraphArtifactSaverOptions {
  invoke: Invoke;
  clock: SaverClock;
  /** Diagnostic log line, followed by the error. */
  log: (message: string, error: unknown) => void;
  /** Told the written `graph.json` location after every successful save. */
  onLocation?: (location: string) => void;
  quietMs?: number;
  /** Gives the page its thread back between two slices of building the artifact. */
  pause?: () => Promise<void>;
}

/** What the artifact is written from, apart from the time. */
export type ArtifactSource = Omit<GraphArtifactInput, 'generatedAt'>;

export const ARTIFACT_QUIET_MS = 800;

/**
 * The longest the artifact is built for before the page gets its thread back. A graph with a
 * source root attached holds a hundred thousand nodes and edges, whose records and texts take
 * the page's thread for most of a second; built in slices, typing meanwhile keeps its frames.
 */
export const ARTIFACT_SLICE_MS = 8;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Writes the graph artifact a quiet period after the last change. Saves run one at a time;
 * a save that falls due while another runs waits behind it, and several such saves collapse
 * into one that writes the latest graph, so the last artifact written is always the newest.
 */
export class GraphArtifactSaver {
  /** Where the last successful save wrote `graph.json`. */
  location: string | null = null;

  private source: ArtifactSource | null = null;
  private timer: unknown = null;
  private running: Promise<void> | null = null;
  private saveQueued = false;

  constructor(private readonly options: GraphArtifactSaverOptions) {}

  /** Records the latest graph and its context and restarts the quiet period; null: no vault is open. */
  update(source: ArtifactSource | null): void {
    this.source = source && source.vaultPath ? source : null;
    this.cancelTimer();
    if (this.source === null) return;
    this.timer = this.options.clock.setTimer(
      () =>
        timeTask('artifact-start', () => {
          this.timer = null;
          this.saveNow();
        }),
      this.options.quietMs ?? ARTIFACT_QUIET_MS,
    );
  }

  /** Resolves once no save is running or waiting. */
  async idle(): Promise<void> {
    while (this.running) await this.running;
  }

  /** Stops the pending timer and any waiting save; a save already running completes. */
  dispose(): void {
    this.cancelTimer();
    this.saveQueued = false;
    this.source = null;
  }

  private cancelTimer(): void {
    if (this.timer === null) return;
    this.options.clock.clearTimer(this.timer);
    this.timer = null;
  }

  private saveNow(): void {
    if (this.running) {
      this.saveQueued = true;
      return;
    }
    const source = this.source;
    if (source === null) return;
    this.running = this.save(source).finally(() => {
      this.running = null;
      if (!this.saveQueued) return;
      this.saveQueued = false;
      this.saveNow();
    });
  }

  private async save(source: ArtifactSource): Promise<void> {
    const { invoke, clock, log, pause = nextTask } = this.options;
    const vault = source.vaultPath;
    let location: unknown;
    try {
      const steps = graphArtifactSteps({ ...source, generatedAt: clock.now() });
      await timeTask('artifact-send', () => invoke('prepare_graph_artifact', { vault }));
      // Each chunk is saved as soon as its text is made, so the texts never sit all at once. After
      // a slice that took its time it is sent in a task of its own: handing half a megabyte to the
      // core takes about another slice.
      let { step, busy } = await this.nextChunk(steps);
      for (; step.done !== true; { step, busy } = await this.nextChunk(steps)) {
        if (busy) await pause();
        const { path, content } = step.value;
        await timeTask('artifact-send', () => invoke('save_graph_chunk', { vault, path, content }));
      }
      const manifest = step.value;
      location = await timeTask('artifact-send', () => invoke('save_graph_manifest', { vault, manifest }));
    } catch (error) {
      log('Failed to save chunked graph artifact', error);
      try {
        const content = timeTask('artifact-index', () => buildGraphIndex({ ...source, generatedAt: clock.now() }));
        location = await invoke('save_graph_index', { vault, content });
      } catch (indexError) {
        log('Failed to save graph index', indexError);
        return;
      }
    }
    this.setLocation(location);
  }

  /**
   * Builds on to the next chunk (or the manifest) in slices of at most ARTIFACT_SLICE_MS; `busy`
   * when the last slice took at least half of that.
   */
  private async nextChunk(steps: Generator<GraphChunk | null, string, void>): Promise<{ step: IteratorResult<GraphChunk, string>; busy: boolean }> {
    const { clock, pause = nextTask } = this.options;
    for (;;) {
      const start = clock.now();
      const step = timeTask('artifact-build', () => stepWithin(steps, () => clock.now(), ARTIFACT_SLICE_MS));
      if (step) return { step, busy: clock.now() - start >= ARTIFACT_SLICE_MS / 2 };
      await pause();
    }
  }

  private setLocation(location: unknown): void {
    this.location = String(location);
    this.options.onLocation?.(this.location);
  }
}
