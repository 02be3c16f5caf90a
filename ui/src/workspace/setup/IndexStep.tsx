import { Network } from 'lucide-react';
import { useStore, useWorkspace } from '../useWorkspace';
import { indexStatusText } from './setupWizard';
import { SetupStatus } from './SetupStatus';
import { StepHeading } from './StepHeading';

/** Step 3: when indexing runs, with the counts so far and a way into the graph. */
export function IndexStep() {
  const store = useStore();
  const vaultOpen = useWorkspace((state) => state.vaultPath !== null);
  const counts = useWorkspace((state) =>
    indexStatusText({ notes: state.notes.length, sourceAttached: state.sourceRoot !== null, graphNodes: state.graphCounts?.total ?? 0 }),
  );
  return (
    <>
      <StepHeading icon={Network} title="Index for AI" />
      <p className="modalText">
        Opening a repo maps file metadata immediately. Function/symbol indexing runs when you open the graph (Settings can turn that off). Notes stay live as you edit.
      </p>
      <SetupStatus tone="ok">{` ${counts}`}</SetupStatus>
      <button type="button" className="secondaryButton" disabled={!vaultOpen} onClick={() => store.setGraphOpen(true)}>
        <Network size={15} aria-hidden="true" />
        Open graph
      </button>
    </>
  );
}
