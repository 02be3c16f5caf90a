import { createContext, useContext, useSyncExternalStore, type ReactNode } from 'react';
import type { WorkspaceState, WorkspaceStore } from './store';

const StoreContext = createContext<WorkspaceStore | null>(null);

/** Makes the store reachable from every workspace component below. */
export function WorkspaceProvider({ store, children }: { store: WorkspaceStore; children: ReactNode }) {
  return <StoreContext.Provider value={store}>{children}</StoreContext.Provider>;
}

export function useStore(): WorkspaceStore {
  const store = useContext(StoreContext);
  if (!store) throw new Error('useStore outside WorkspaceProvider');
  return store;
}

/**
 * One value of the workspace state, re-read on every change; the component renders again only
 * when the selected value changes (select parts that keep their identity, like `state.notes`).
 */
export function useWorkspace<T>(select: (state: WorkspaceState) => T): T {
  const store = useStore();
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}
