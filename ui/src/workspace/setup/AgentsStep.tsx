import { Bot, FileText, GitMerge } from 'lucide-react';
import { useAgentState } from '../agents/useAgents';
import { useStore, useWorkspace } from '../useWorkspace';
import { contractManaged } from './setupWizard';
import { SetupStatus } from './SetupStatus';
import { StepHeading } from './StepHeading';

/** Step 4: the vault's agent contract, its status and the two ways to write it. */
export function AgentsStep() {
  const store = useStore();
  const desktop = useWorkspace((state) => state.desktop);
  const vaultOpen = useWorkspace((state) => state.vaultPath !== null);
  const { status, busy, wizardNotice } = useAgentState(store.agents);
  const managed = contractManaged(status);
  const canMerge = status !== null && status.rootHasFile && !status.rootManaged;
  return (
    <>
      <StepHeading icon={Bot} title="Agent contract for this vault" />
      <p className="modalText">
        Adds a short <code>AGENTS.md</code> so external agents know MCP hard rules for <strong>your</strong> project. Never overwrites an
        existing team <code>AGENTS.md</code> — Velloran uses managed markers, or <code>.velloran/AGENTS.md</code> when the root file is
        already yours.
      </p>
      {vaultOpen ? (
        <SetupStatus tone={managed ? 'ok' : 'plain'}>
          {managed && ' '}
          {status?.label ?? 'Checking…'}
          {status?.preferredPath && (
            <>
              {' · '}
              <code>{status.preferredPath}</code>
            </>
          )}
        </SetupStatus>
      ) : (
        <SetupStatus tone="warn">Open a vault first.</SetupStatus>
      )}
      <div className="setupActions">
        <button type="button" className="primaryButton" disabled={!desktop || busy} onClick={() => void store.ensureAgentContract()}>
          <FileText size={15} aria-hidden="true" />
          {managed ? 'Refresh Velloran section' : 'Create agent contract'}
        </button>
        {canMerge && (
          <button type="button" className="secondaryButton" disabled={!desktop || busy} onClick={() => void store.mergeAgentContract()}>
            <GitMerge size={15} aria-hidden="true" />
            Merge into root AGENTS.md
          </button>
        )}
      </div>
      {wizardNotice !== '' && (
        <p className="setupHint" role="status">
          {wizardNotice}
        </p>
      )}
      {!desktop && <p className="setupHint">Requires the Velloran desktop app.</p>}
    </>
  );
}
