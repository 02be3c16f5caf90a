import { PartyPopper } from 'lucide-react';
import { useAgentState } from '../agents/useAgents';
import { useStore, useWorkspace } from '../useWorkspace';
import { doneSummary } from './setupWizard';
import { StepHeading } from './StepHeading';

/** Step 6: what agents can do now, and Finish. */
export function DoneStep() {
  const store = useStore();
  const { status } = useAgentState(store.agents);
  const summary = useWorkspace(() => store.agents.summary());
  return (
    <>
      <StepHeading icon={PartyPopper} title="You're set" />
      <p className="modalText">
        Agents can query the graph, list/search/read notes, and write vault notes through Velloran MCP. Source roots stay read-only over MCP.
        Point them at this vault's agent contract when present.
      </p>
      <p className="setupSmoke">{doneSummary(summary, status)}</p>
      <button type="button" className="primaryButton" onClick={() => store.setSetupOpen(false)}>
        Finish
      </button>
    </>
  );
}
