import { Check, ClipboardCopy, Plug } from 'lucide-react';
import { useStore, useWorkspace } from '../useWorkspace';
import { setupSummary } from './setupWizard';
import { SetupStatus } from './SetupStatus';
import { StepHeading } from './StepHeading';
import { useSetupWizard } from './useSetupWizard';

/** Step 5: the MCP configuration for the open vault, to copy into an agent host. */
export function McpStep() {
  const store = useStore();
  const { agents, setupWizard } = store;
  // Texts and flags, so the step renders again only when what it shows changes.
  const json = useWorkspace(() => agents.mcpConfig()?.json ?? null);
  const missingScript = useWorkspace(() => agents.mcpConfig()?.missingScript ?? false);
  const summary = useWorkspace(() => agents.summary());
  const copied = useSetupWizard((state) => state.copied);
  const copyError = useSetupWizard((state) => state.copyError);
  return (
    <>
      <StepHeading icon={Plug} title="Export MCP config" />
      <p className="modalText">
        Paste this into Hermes, Claude Desktop, or Cursor. Paths are absolute for the vault you opened — no hand editing required when the MCP
        script path is resolved.
      </p>
      {json === null ? (
        <SetupStatus tone="warn">Open a vault first.</SetupStatus>
      ) : (
        <>
          <p className="setupSmoke" role="status">
            {setupSummary(summary)}
          </p>
          {missingScript && (
            <p className="setupHint">
              Could not auto-locate <code>velloran-mcp.mjs</code>. Replace the script path in the JSON, or set <code>VELLORAN_MCP_SCRIPT</code>{' '}
              when launching Velloran.
            </p>
          )}
          <pre className="setupCodeBlock" tabIndex={0} aria-label="MCP JSON">
            {json}
          </pre>
          <button type="button" className="primaryButton" onClick={() => void setupWizard.copyMcpJson()}>
            {copied ? <Check size={15} aria-hidden="true" /> : <ClipboardCopy size={15} aria-hidden="true" />}
            {copied ? 'Copied' : 'Copy MCP JSON'}
          </button>
          {copyError !== '' && <SetupStatus tone="warn">{copyError}</SetupStatus>}
        </>
      )}
    </>
  );
}
