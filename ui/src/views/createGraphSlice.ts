// The graph slice wired to the page: the bridge for the artifact, the query worker for large
// graphs and the saved-layout store of the 2D engine (core file or web storage).

import { invoke, isDesktop } from '../bridge';
import { sharedGraphQueryClient } from '../workers/graphQueryClient';
import { systemClock } from '../workspace/clock';
import { createGraphLayoutStore, mergeSavedLayout, type SavedLayout } from './canvas';
import { GraphSlice, type GraphSourcePort, type GraphWorkspacePort, type LayoutStore } from './graphSlice';

export function createGraphSlice(
  workspace: GraphWorkspacePort,
  source: GraphSourcePort,
  log: (message: string, error?: unknown) => void,
): GraphSlice<SavedLayout> {
  const layouts = createGraphLayoutStore(log);
  const layout: LayoutStore<SavedLayout> = {
    load: (vault) => layouts.load(vault),
    merge: (current, positions, engine) => mergeSavedLayout(current, positions, engine),
    // The store logs its own failures; the slice has nothing to add.
    save: async (vault, value) => void (await layouts.save(vault, value)),
  };
  return new GraphSlice<SavedLayout>({
    workspace,
    source,
    clock: systemClock,
    log,
    invoke: isDesktop() ? (command, args) => invoke(command, args) : undefined,
    layout,
    worker: sharedGraphQueryClient,
  });
}
