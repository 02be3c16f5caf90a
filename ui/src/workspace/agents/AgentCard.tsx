import { Bot, ClipboardCopy, FileText, GitMerge } from 'lucide-react';
import { useEffect } from 'react';
import { useStore, useWorkspace } from '../useWorkspace';
import { settingsSummary } from './summary';
import { useAgentState } from './useAgents';

/** The inspector's agent card: the contract's status and buttons, and the MCP configuration's copy. */
export function AgentCard() {
  const store = useStore();
  const { agents } = store;
  const { status, busy, settingsNotice } = useAgentState(agents);
  // A text, so the card renders again only when the line itself changes.
  const summary = useWorkspace(() => agents.summary());
  const desktop = useWorkspace((state) => state.desktop);
  useEffect(() => void agents.refreshStatus(), [agents]);
  const canMerge = status !== null && status.rootHasFile && !status.rootManaged;
  return (
    <section className="graphCard agentCard" aria-label="Agents">
      <div className="graphCardHeader">
        <Bot size={15} aria-hidden="true" />
        <h2>Agents</h2>
      </div>
      <p className="graphCardCounts agentSummary">{settingsSummary(summary, status)}</p>
      {status && <p className="graphCardCounts agentStatus">{status.label}</p>}
      <div className="agentButtons">
        <button type="button" className="secondaryButton" disabled={busy || !desktop} onClick={() => void store.ensureAgentContract()}>
          <FileText size={14} aria-hidden="true" />
          Agent contract
        </button>
        {canMerge && (
          <button type="button" className="secondaryButton" disabled={busy} onClick={() => void store.mergeAgentContract()}>
            <GitMerge size={14} aria-hidden="true" />
            Merge into AGENTS.md
          </button>
        )}
        <button type="button" className="secondaryButton" onClick={() => void store.copyMcpConfig()}>
          <ClipboardCopy size={14} aria-hidden="true" />
          Copy MCP JSON
        </button>
      </div>
      {settingsNotice !== '' && (
        <p className="agentNotice" role="status">
          {settingsNotice}
        </p>
      )}
    </section>
  );
}
