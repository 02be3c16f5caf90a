// Where a vault's saved layout is kept: the core's layout file in the desktop app, the page's
// web storage when the UI runs alone in a browser.

import { invoke as bridgeInvoke, isDesktop } from '../../bridge';
import type { KeyValueStore } from '../../workspace/webStorage';
import { parseSavedLayout, serializeSavedLayout, type SavedLayout } from './savedLayout';

/** The web-storage key prefix; the vault path follows it. */
export const LAYOUT_STORAGE_PREFIX = 'velloran.graphLayout.v1:';

export const LAYOUT_LOAD_FAILED = 'Failed to load graph layout';
export const LAYOUT_SAVE_FAILED = 'Failed to save graph layout';

export interface GraphLayoutStoreOptions {
  /** Calls a core command; absent when there is no core (browser mode). */
  invoke: ((command: string, args: Record<string, unknown>) => Promise<unknown>) | null;
  /** The browser-mode store, or null when the page has none. */
  storage: KeyValueStore | null;
  /** Diagnostic log line, followed by the error. */
  log: (message: string, error: unknown) => void;
}

/** Loads and saves the saved layout of one vault at a time, by vault path. */
export class GraphLayoutStore {
  constructor(private readonly options: GraphLayoutStoreOptions) {}

  /** The vault's saved layout, or null when there is none, it is unreadable, or loading failed (logged). */
  async load(vault: string): Promise<SavedLayout | null> {
    if (!vault) return null;
    const { invoke } = this.options;
    if (!invoke) return parseSavedLayout(this.readStorage(vault) ?? '');
    try {
      const text = await invoke('load_graph_layout', { vault });
      return parseSavedLayout(typeof text === 'string' ? text : '');
    } catch (error) {
      this.options.log(LAYOUT_LOAD_FAILED, error);
      return null;
    }
  }

  /** Stores the layout as compact JSON text; true when it was written. Failures are logged. */
  async save(vault: string, layout: SavedLayout): Promise<boolean> {
    if (!vault) return false;
    const content = serializeSavedLayout(layout);
    const { invoke } = this.options;
    if (!invoke) return this.writeStorage(vault, content);
    try {
      await invoke('save_graph_layout', { vault, content });
      return true;
    } catch (error) {
      this.options.log(LAYOUT_SAVE_FAILED, error);
      return false;
    }
  }

  // Browser-mode storage errors (a refused or full store) are ignored: the layout is a convenience.
  private readStorage(vault: string): string | null {
    try {
      return this.options.storage?.getItem(LAYOUT_STORAGE_PREFIX + vault) ?? null;
    } catch {
      return null;
    }
  }

  private writeStorage(vault: string, content: string): boolean {
    try {
      if (!this.options.storage) return false;
      this.options.storage.setItem(LAYOUT_STORAGE_PREFIX + vault, content);
      return true;
    } catch {
      return false;
    }
  }
}

function pageStorage(): KeyValueStore | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}

/** The store for this page: the core's commands inside the desktop app, web storage otherwise. */
export function createGraphLayoutStore(log: (message: string, error: unknown) => void): GraphLayoutStore {
  return new GraphLayoutStore({
    invoke: isDesktop() ? (command, args) => bridgeInvoke(command, args) : null,
    storage: pageStorage(),
    log,
  });
}
