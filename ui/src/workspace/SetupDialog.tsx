import { FolderOpen } from 'lucide-react';
import { ModalLayer } from './ModalLayer';
import { useStore, useWorkspace } from './useWorkspace';

/** The first-run dialog: for now its opening step; the full setup wizard replaces it. */
export function SetupDialog() {
  const store = useStore();
  const desktop = useWorkspace((state) => state.desktop);
  const vaultPath = useWorkspace((state) => state.vaultPath);
  const close = () => store.setSetupOpen(false);
  return (
    <ModalLayer
      className="setupWizardModal"
      eyebrow="Get started"
      title="Setup for you + AI agents"
      closeLabel="Close setup"
      onClose={close}
      footer={
        <button type="button" className="secondaryButton" onClick={close}>
          Dismiss
        </button>
      }
    >
      <h3 className="modalSectionTitle">Open or create a vault</h3>
      <p className="modalText">
        Choose a folder of Markdown notes — an empty folder works too. Velloran treats that folder as your vault on disk.
      </p>
      <p className={`setupStatus${vaultPath ? ' ok' : ''}`}>{vaultPath ? `Vault: ${vaultPath}` : 'No vault open yet.'}</p>
      <button type="button" className="primaryButton" disabled={!desktop} onClick={() => void store.openVault()}>
        <FolderOpen size={15} aria-hidden="true" />
        {vaultPath ? 'Switch vault' : 'Open vault'}
      </button>
      {!desktop && <p className="setupHint">Vault open requires the Velloran desktop app.</p>}
    </ModalLayer>
  );
}
