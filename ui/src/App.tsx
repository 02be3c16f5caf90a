import type { GraphSlice } from './views/graphSlice';
import { GraphSliceProvider } from './views/useGraphSlice';
import type { PromptService } from './workspace/promptService';
import type { WorkspaceStore } from './workspace/store';
import { WorkspaceProvider } from './workspace/useWorkspace';
import { WorkspaceShell } from './workspace/WorkspaceShell';

export function App({ store, prompts, graph }: { store: WorkspaceStore; prompts: PromptService; graph: GraphSlice }) {
  return (
    <WorkspaceProvider store={store}>
      <GraphSliceProvider slice={graph}>
        <WorkspaceShell prompts={prompts} />
      </GraphSliceProvider>
    </WorkspaceProvider>
  );
}
