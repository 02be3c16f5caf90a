import type { SyncAction } from './syncPanel';

export interface SyncActionsCardProps {
  /** False while an action runs, in browser mode and without a vault. */
  enabled: boolean;
  busy: boolean;
  message: string;
  log: string;
  onMessage(text: string): void;
  onRefresh(): void;
  onAction(action: SyncAction): void;
}

const ACTIONS: [SyncAction, string][] = [
  ['pull', 'Pull'],
  ['commit', 'Commit'],
  ['push', 'Push'],
];

/** The card "Sync actions": the commit message, the buttons, and the last answer or the hint. */
export function SyncActionsCard({ enabled, busy, message, log, onMessage, onRefresh, onAction }: SyncActionsCardProps) {
  return (
    <section className="syncCard" aria-label="Sync actions">
      <h3 className="modalSectionTitle">Sync actions</h3>
      <label className="syncMessageField">
        <span>Commit message (optional)</span>
        <input
          type="text"
          value={message}
          placeholder="Velloran vault sync …"
          disabled={!enabled}
          onChange={(event) => onMessage(event.target.value)}
        />
      </label>
      <div className="syncButtons">
        <button type="button" className="secondaryButton" disabled={!enabled} onClick={onRefresh}>
          Refresh
        </button>
        {ACTIONS.map(([action, label]) => (
          <button key={action} type="button" className="secondaryButton" disabled={!enabled} onClick={() => onAction(action)}>
            {label}
          </button>
        ))}
        <button type="button" className="primaryButton" disabled={!enabled} onClick={() => onAction('sync')}>
          {busy ? 'Working…' : 'Sync'}
        </button>
      </div>
      {log !== '' ? (
        <pre className="syncLog" aria-live="polite">
          {log}
        </pre>
      ) : (
        <p className="syncHint">Sync runs pull → commit local vault changes → push. Uses your existing GitHub CLI / SSH / credential helper auth.</p>
      )}
    </section>
  );
}
