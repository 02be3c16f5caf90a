import { AgentCard } from './agents/AgentCard';
import { DialogStack } from './DialogStack';
import { GraphCard } from './GraphCard';
import { useWorkspacePanels } from './panels';
import { OutsideChangeNotices } from './OutsideChangeNotices';
import type { PromptService } from './promptService';
import { SaveNotice } from './SaveNotice';
import { Sidebar } from './Sidebar';
import { StatusBar } from './StatusBar';
import { useShortcuts } from './useShortcuts';
import { useStore, useWorkspace } from './useWorkspace';
import './workspace.css';

/** The window: sidebar, top bar, editor, inspector and status bar, with the dialogs above. */
export function WorkspaceShell({ prompts }: { prompts: PromptService }) {
  const store = useStore();
  // The saved vault's notes show as soon as they are listed, before its repo has been mapped.
  const ready = useWorkspace((state) => state.restored || state.vaultPath !== null);
  const mode = useWorkspace((state) => (state.desktop ? 'desktop' : 'browser'));
  const panels = useWorkspacePanels(store);
  useShortcuts(store);
  if (!ready) {
    // Until the last vault has been reopened, the notes in memory are not the vault's.
    return (
      <div className="appShell starting" data-mode={mode} aria-busy="true">
        <div className="brandMark startingMark" aria-hidden="true">
          V
        </div>
      </div>
    );
  }
  return (
    <div className="appShell" data-mode={mode}>
      <Sidebar />
      <main className="workspace">
        {panels.topBar}
        <div className="mainGrid">{panels.editorPanel}</div>
        <StatusBar />
        <aside className="inspector" aria-label="Inspector">
          <GraphCard />
          <AgentCard />
          {panels.inspectorPanels}
        </aside>
      </main>
      <div className="noticeStack">
        <OutsideChangeNotices />
        <SaveNotice />
      </div>
      <DialogStack prompts={prompts} />
    </div>
  );
}
