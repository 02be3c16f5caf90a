import { FolderGit2, FolderOpen } from 'lucide-react';
import { lastSegment } from './paths';
import { useStore, useWorkspace } from './useWorkspace';

/** The vault and repo buttons. */
export function WorkspacePicker() {
  const store = useStore();
  const vaultPath = useWorkspace((state) => state.vaultPath);
  const sourceRoot = useWorkspace((state) => state.sourceRoot);
  const mapping = useWorkspace((state) => state.source.running);
  const vaultName = vaultPath ? lastSegment(vaultPath) : null;
  const repoName = sourceRoot ? lastSegment(sourceRoot) : null;
  const vaultTitle = vaultName ? `Switch vault: ${vaultName}` : 'Open Vault';
  const repoTitle = !vaultPath ? 'Open a vault first' : repoName ? `Switch repo: ${repoName}` : 'Open Repo';
  const repoLabel = vaultPath ? repoTitle : 'Open a vault before opening a repo';
  return (
    <div className="workspacePickerGrid" role="group" aria-label="Workspace folders">
      <button type="button" className="workspacePickerButton" title={vaultTitle} aria-label={vaultTitle} onClick={() => void store.openVault()}>
        <FolderOpen size={15} aria-hidden="true" />
        <span>{vaultName ?? 'Open Vault'}</span>
      </button>
      <button
        type="button"
        className={`workspacePickerButton${mapping ? ' running' : ''}`}
        title={repoTitle}
        aria-label={repoLabel}
        disabled={!vaultPath}
        onClick={() => void store.openSourceRoot()}
      >
        <FolderGit2 size={15} aria-hidden="true" />
        <span>{repoName ?? 'Open Repo'}</span>
      </button>
    </div>
  );
}
