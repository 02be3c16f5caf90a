import { settingsSummary } from '../agents';
import { useAgentState } from '../agents/useAgents';
import { useStore, useWorkspace } from '../useWorkspace';

/** A button titled and labelled with `label`, showing `text`. */
function ActionButton({ text, label, disabled = false, onClick }: { text: string; label: string; disabled?: boolean; onClick(): void }) {
  return (
    <button type="button" className="secondaryButton settingsActionButton" title={label} aria-label={label} disabled={disabled} onClick={onClick}>
      {text}
    </button>
  );
}

/** The agent entry points: the summary, the contract's status and its buttons, the MCP copy. */
export function AgentSetupCard() {
  const store = useStore();
  const { agents } = store;
  const { status, busy, settingsNotice } = useAgentState(agents);
  const summary = useWorkspace(() => agents.summary());
  const desktop = useWorkspace((state) => state.desktop);
  const hasVault = useWorkspace((state) => state.vaultPath !== null);
  const contractDisabled = !hasVault || !desktop || busy;
  return (
    <section className="settingsCard" aria-label="Agent setup">
      <h3>Agent setup</h3>
      <p className="settingsLine">Guided vault → repo → agent contract → MCP export. Copy absolute-path JSON for Hermes, Claude Desktop, or Cursor.</p>
      <p className="setupSmoke settingsSmoke" role="status">
        {settingsSummary(summary, status)}
      </p>
      {settingsNotice !== '' && <p className="settingsInlineNotice">{settingsNotice}</p>}
      {status && (
        <p className="settingsLine">
          Agent contract: {status.label}
          {status.preferredPath && (
            <>
              {' ('}
              <code>{status.preferredPath}</code>
              {')'}
            </>
          )}
        </p>
      )}
      <div className="settingsActions">
        <ActionButton text="Setup wizard" label="Open setup wizard" onClick={() => store.setSetupOpen(true)} />
        <ActionButton text="Agent contract" label="Add or refresh agent contract" disabled={contractDisabled} onClick={() => void store.ensureAgentContract()} />
        <ActionButton text="Copy MCP JSON" label="Copy MCP config" disabled={!hasVault} onClick={() => void store.copyMcpConfig()} />
      </div>
      {status !== null && status.rootHasFile && !status.rootManaged && (
        <div className="settingsActions">
          <ActionButton
            text="Merge into AGENTS.md"
            label="Merge Velloran section into root AGENTS.md"
            disabled={contractDisabled}
            onClick={() => void store.mergeAgentContract()}
          />
        </div>
      )}
    </section>
  );
}
