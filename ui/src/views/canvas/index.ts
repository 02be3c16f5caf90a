// The 2D graph view and the saved layout it shares with the 3D view.

export { CanvasGraphNetwork } from './CanvasGraphNetwork';
export type { GraphNetworkProps } from './props';
export {
  parseSavedLayout,
  mergeSavedLayout,
  serializeSavedLayout,
  LAYOUT_ENTRY_CAP,
  type SavedLayout,
  type LayoutEngine,
  type LayoutPosition,
  type LayoutPositions,
} from './savedLayout';
export {
  GraphLayoutStore,
  createGraphLayoutStore,
  LAYOUT_STORAGE_PREFIX,
  LAYOUT_LOAD_FAILED,
  LAYOUT_SAVE_FAILED,
  type GraphLayoutStoreOptions,
} from './layoutStore';
export { GRAPH_PALETTE, colourIndex, paletteColour } from './palette';
export { ForceSimulation } from './simulation';
