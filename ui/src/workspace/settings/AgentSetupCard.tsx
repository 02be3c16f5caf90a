import { settingsSummary } from '../agents';
import { useAgentState } from '../agents/useAgents';
import { useStore, useWorkspace } from '../useWorkspace';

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
        <button type="button" className="secondaryButton settingsActionButton" title="Open setup wizard" aria-label="Open setup wizard" onClick={() => store.setSetupOpen(true)}>
          Setup wizard
        </button>
        <button
          type="button"
          className="secondaryButton settingsActionButton"
          title="Add or refresh agent contract"
          aria-label="Add or refresh agent contract"
          disabled={contractDisabled}
          onClick={() => void store.ensureAgentContract()}
        >
          Agent contract
        </button>
        <button
          type="button"
          className="secondaryButton settingsActionButton"
          title="Copy MCP config"
          aria-label="Copy MCP config"
          disabled={!hasVault}
          onClick={() => void store.copyMcpConfig()}
        >
          Copy MCP JSON
        </button>
      </div>
      {status !== null && status.rootHasFile && !status.rootManaged && (
        <div className="settingsActions">
          <button
            type="button"
            className="secondaryButton settingsActionButton"
            title="Merge Velloran section into root AGENTS.md"
            aria-label="Merge Velloran section into root AGENTS.md"
            disabled={contractDisabled}
            onClick={() => void store.mergeAgentContract()}
          >
            Merge into AGENTS.md
          </button>
        </div>
      )}
    </section>
  );
}
