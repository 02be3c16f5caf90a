import { FolderOpen } from 'lucide-react';
import { useStore, useWorkspace } from '../useWorkspace';
import { SetupStatus } from './SetupStatus';
import { StepHeading } from './StepHeading';

/** Step 1: open (or create) the vault. */
export function VaultStep() {
  const store = useStore();
  const desktop = useWorkspace((state) => state.desktop);
  const vaultPath = useWorkspace((state) => state.vaultPath);
  return (
    <>
      <StepHeading icon={FolderOpen} title="Open or create a vault" />
      <p className="modalText">
        Choose a folder of Markdown notes — an empty folder works too. Velloran treats that folder as your vault on disk.
      </p>
      {vaultPath ? (
        <SetupStatus tone="ok">
          {' Vault: '}
          <code>{vaultPath}</code>
        </SetupStatus>
      ) : (
        <SetupStatus tone="plain">No vault open yet.</SetupStatus>
      )}
      <button type="button" className="primaryButton" disabled={!desktop} onClick={() => void store.openVault()}>
        <FolderOpen size={15} aria-hidden="true" />
        {vaultPath ? 'Switch vault' : 'Open vault'}
      </button>
      {!desktop && <p className="setupHint">Vault open requires the Velloran desktop app.</p>}
    </>
  );
}
