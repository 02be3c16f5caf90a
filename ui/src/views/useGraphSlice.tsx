import { createContext, useContext, useSyncExternalStore, type ReactNode } from 'react';
import type { GraphPanelState, GraphSlice } from './graphSlice';

const SliceContext = createContext<GraphSlice | null>(null);

/** Makes the graph slice reachable from the panel, the inspector card and the palette. */
export function GraphSliceProvider({ slice, children }: { slice: GraphSlice; children: ReactNode }) {
  return <SliceContext.Provider value={slice}>{children}</SliceContext.Provider>;
}

export function useGraphSlice(): GraphSlice {
  const slice = useContext(SliceContext);
  if (!slice) throw new Error('useGraphSlice outside GraphSliceProvider');
  return slice;
}

/** One value of the graph panel's state; the component renders again when it changes. */
export function useGraphPanel<T>(select: (state: GraphPanelState) => T): T {
  const slice = useGraphSlice();
  return useSyncExternalStore(slice.subscribe, () => select(slice.getState()));
}
