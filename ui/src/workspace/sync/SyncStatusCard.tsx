import type { ReactNode } from 'react';
import type { VaultGitStatus } from './syncPanel';

export interface SyncStatusCardProps {
  desktop: boolean;
  vaultPath: string | null;
  busy: boolean;
  status: VaultGitStatus | null;
}

function changesText(status: VaultGitStatus): string {
  const untracked = status.untrackedCount !== 0 ? ` (${status.untrackedCount} untracked)` : '';
  return `${status.changedCount}${untracked}`;
}

function StatusGrid({ status }: { status: VaultGitStatus }) {
  const rows: [string, string][] = [
    ['Branch', status.branch ?? '—'],
    ['Upstream', status.upstream ?? 'not set'],
    ['Ahead / behind', `↑${status.ahead} · ↓${status.behind}`],
    ['Changes', changesText(status)],
  ];
  return (
    <>
      <p className="syncSummary">{status.summary}</p>
      <dl className="syncGrid">
        {rows.map(([label, value]) => (
          <div key={label} className="syncGridItem">
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      {status.conflicted && (
        <div className="syncConflictBox" role="alert">
          <strong>Conflicts need resolution</strong>
          <ul>
            {(status.conflictFiles.length > 0 ? status.conflictFiles : ['Unresolved merge']).map((file) => (
              <li key={file}>{file}</li>
            ))}
          </ul>
          <small>Edit conflict markers in the notes, then Commit and Push. Velloran will not overwrite silently.</small>
        </div>
      )}
      {status.changedFiles.length > 0 && (
        <>
          <h4 className="syncChangedTitle">Changed files</h4>
          <ul className="syncChangedFiles">
            {status.changedFiles.map((file) => (
              <li key={file}>
                <code>{file}</code>
              </li>
            ))}
          </ul>
        </>
      )}
    </>
  );
}

function statusBody({ desktop, vaultPath, busy, status }: SyncStatusCardProps): ReactNode {
  if (!desktop) return <p className="modalText">Git sync is available in the Velloran desktop app.</p>;
  if (!vaultPath) return <p className="modalText">Open a vault folder first.</p>;
  if (!status) return <p className="modalText">{busy ? 'Checking git…' : 'Loading status…'}</p>;
  if (!status.isRepo) {
    return <p className="modalText">This vault is not a git repository. Initialize or clone a GitHub repo to enable sync.</p>;
  }
  return <StatusGrid status={status} />;
}

/** The card "Vault repository": what the vault's repository looks like now. */
export function SyncStatusCard(props: SyncStatusCardProps) {
  return (
    <section className="syncCard" aria-label="Vault git status">
      <h3 className="modalSectionTitle">Vault repository</h3>
      <p className="syncVaultPath">{props.vaultPath ?? 'No vault open'}</p>
      {statusBody(props)}
    </section>
  );
}
