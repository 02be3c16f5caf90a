import { useSyncExternalStore } from 'react';
import { useStore } from '../useWorkspace';
import type { SyncPanelState } from './syncPanel';

/** One value of the sync panel's state, re-read on every change. */
export function useSyncPanel<T>(select: (state: SyncPanelState) => T): T {
  const { sync } = useStore();
  return useSyncExternalStore(sync.subscribe, () => select(sync.getState()));
}
