import { useMemo, useSyncExternalStore } from 'react';
import { shallowEqual } from './editor/editorWorkspace';

/**
 * How long typing must pause before what is read from the note's whole text (outline, tags,
 * links, the plain-text test) is worked out again: each of those scans every line, which a
 * long note cannot afford on every key, and none of them needs to follow each key.
 */
export const SETTLE_QUIET_MS = 250;

/** What a settled read follows: anything with change listeners, such as the workspace. */
export interface ChangeSource {
  subscribe(listener: () => void): () => void;
}

/**
 * A value read from a changing source, passed on once the changes stop for `quietMs`, and at
 * once whenever its identity changes (another note shown, a rename): what is shown never
 * belongs to a note that is gone, and it lags the note's own text only while that text is
 * being typed. A key costs one read and a timer, nothing for the components that show it.
 * Values are compared field by field. One subscriber at a time.
 */
export class SettledRead<T extends object> {
  private settled: T;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(
    private readonly source: ChangeSource,
    private readonly read: () => T,
    private readonly identity: (value: T) => unknown,
    private readonly quietMs = SETTLE_QUIET_MS,
  ) {
    this.settled = read();
  }

  readonly getSnapshot = (): T => this.settled;

  readonly subscribe = (listener: () => void): (() => void) => {
    const stop = this.source.subscribe(() => this.sourceChanged(listener));
    // A change between the first read and this subscription is not missed.
    this.sourceChanged(listener);
    return () => {
      stop();
      this.cancel();
    };
  };

  private sourceChanged(listener: () => void): void {
    const next = this.read();
    if (shallowEqual(next, this.settled)) return this.cancel();
    if (!Object.is(this.identity(next), this.identity(this.settled))) {
      this.cancel();
      this.settled = next;
      listener();
      return;
    }
    this.cancel();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.settled = this.read();
      listener();
    }, this.quietMs);
  }

  private cancel(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}

/**
 * `read()` of the source as a settled value (see `SettledRead`): the component renders again
 * once the source's changes pause, or at once for a new identity, never for each key.
 * `read` and `identity` are taken when the source is first seen; keep them free of props.
 */
export function useSettledRead<S extends ChangeSource, T extends object>(source: S, read: (source: S) => T, identity: (value: T) => unknown): T {
  const settled = useMemo(() => new SettledRead(source, () => read(source), identity), [source]);
  return useSyncExternalStore(settled.subscribe, settled.getSnapshot);
}
