import { FolderGit2 } from 'lucide-react';
import { useStore, useWorkspace } from '../useWorkspace';
import { SetupStatus } from './SetupStatus';
import { StepHeading } from './StepHeading';

/** Step 2: attach a code repository as the read-only source root, or skip it. */
export function RepoStep() {
  const store = useStore();
  const desktop = useWorkspace((state) => state.desktop);
  const vaultOpen = useWorkspace((state) => state.vaultPath !== null);
  const sourceRoot = useWorkspace((state) => state.sourceRoot);
  return (
    <>
      <StepHeading icon={FolderGit2} title="Attach a code repo (optional)" />
      <p className="modalText">
        Link a read-only source root so the graph can include files and symbols alongside notes. You can skip this and add a repo later.
      </p>
      {sourceRoot ? (
        <SetupStatus tone="ok">
          {' Repo: '}
          <code>{sourceRoot}</code>
        </SetupStatus>
      ) : (
        <SetupStatus tone="plain">No repo attached.</SetupStatus>
      )}
      <div className="setupActions">
        <button type="button" className="primaryButton" disabled={!desktop || !vaultOpen} onClick={() => void store.openSourceRoot()}>
          <FolderGit2 size={15} aria-hidden="true" />
          {sourceRoot ? 'Switch repo' : 'Open repo'}
        </button>
        <button type="button" className="secondaryButton" onClick={store.setupWizard.next}>
          Skip for now
        </button>
      </div>
    </>
  );
}
