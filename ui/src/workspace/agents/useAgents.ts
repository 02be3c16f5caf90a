import { useSyncExternalStore } from 'react';
import type { AgentOperations, AgentState } from './agentOperations';

/** The agent slice, re-read on every change of it. */
export function useAgentState(agents: AgentOperations): AgentState {
  return useSyncExternalStore(agents.subscribe, agents.getState);
}
