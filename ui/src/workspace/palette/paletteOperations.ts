// The palette's operations taken from the workspace store and the graph slice.

import type { GraphSlice } from '../../views/graphSlice';
import type { WorkspaceStore } from '../store';
import type { PaletteOperations } from './paletteCommands';

export function paletteOperations(store: WorkspaceStore, graph: Pick<GraphSlice, 'setGraphOrigin' | 'searchSymbols'>): PaletteOperations {
  return {
    addNote: () => store.addNote(),
    startRename: () => store.startRename(),
    deleteActiveNote: () => store.deleteActiveNote(),
    setGraphOpen: (open) => store.setGraphOpen(open),
    setSettingsOpen: (open) => store.setSettingsOpen(open),
    setSetupOpen: (open) => store.setSetupOpen(open),
    copyMcpConfig: () => store.copyMcpConfig(),
    ensureAgentContract: () => store.ensureAgentContract(),
    mergeAgentContract: () => store.mergeAgentContract(),
    openSyncPanel: () => store.openSyncPanel(),
    setGraphOrigin: (origin) => graph.setGraphOrigin(origin),
    openVault: () => store.openVault(),
    openSourceRoot: () => store.openSourceRoot(),
    setTheme: (theme) => store.setTheme(theme),
    searchSymbols: (name) => graph.searchSymbols(name),
  };
}
