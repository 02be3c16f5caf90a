// What the workspace needs from the source pipeline: start a walk of a source root, forget
// the root when another vault opens, and report its progress for the status bar.

/** The source root's progress as the status bar and the repo button show it. */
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

export interface SourceOptions {
  ignoreGitignore: boolean;
  indexFunctions: boolean;
}

export interface SourceAttach {
  /**
   * Maps `root` with the given progress text. Resolves with the root path the walk answered,
   * or null when the walk failed or a newer walk replaced it.
   */
  walk(root: string, progressText: string, options: SourceOptions): Promise<string | null>;
  /** Drops the source root, its records and its graph (another vault opened). */
  reset(): void;
  /** The function stage runs only while the graph panel is open. */
  setGraphOpen(open: boolean): void;
  setIgnoreGitignore(ignoreGitignore: boolean): void;
  setIndexFunctions(indexFunctions: boolean): void;
  status(): SourceStatus;
  /** Calls `listener` after every change of the status; returns the unsubscribe. */
  subscribe(listener: () => void): () => void;
}

export const IDLE_SOURCE: SourceStatus = { text: '', running: false, walking: false, gitSummary: null };
