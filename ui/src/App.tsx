import type { PromptService } from './workspace/promptService';
import type { WorkspaceStore } from './workspace/store';
import { WorkspaceProvider } from './workspace/useWorkspace';
import { WorkspaceShell } from './workspace/WorkspaceShell';

export function App({ store, prompts }: { store: WorkspaceStore; prompts: PromptService }) {
  return (
    <WorkspaceProvider store={store}>
      <WorkspaceShell prompts={prompts} />
    </WorkspaceProvider>
  );
}
