import type { ReactNode } from 'react';
import { NewFolderDialog } from './NewFolderDialog';
import { PendingDialog } from './PendingDialog';
import { PromptDialog } from './PromptDialog';
import type { PromptService } from './promptService';
import { SettingsDialog } from './SettingsDialog';
import { SetupDialog } from './SetupDialog';
import { QuickSwitcher } from './switcher/QuickSwitcher';
import { DIALOG_ORDER, type DialogName, type WorkspaceStore } from './store';
import { useStore, useWorkspace } from './useWorkspace';

function dialogFor(name: DialogName, store: WorkspaceStore): ReactNode {
  const close = () => store.setDialog(name, false);
  switch (name) {
    case 'sync':
      return <PendingDialog className="syncModal" eyebrow="Git" title="GitHub sync" text="Pull, commit, push and sync for this vault arrive with the sync panel." onClose={close} />;
    case 'settings':
      return <SettingsDialog />;
    case 'setup':
      return <SetupDialog />;
    case 'newFolder':
      return <NewFolderDialog />;
    case 'graph':
      return <PendingDialog className="graphModal" eyebrow="Graph" title="Knowledge graph" text="The graph view of notes and code arrives with the graph panel." onClose={close} />;
    case 'switcher':
      return <QuickSwitcher />;
    case 'palette':
      return <PendingDialog className="paletteModal" eyebrow="Ctrl K" title="Command palette" text="Search commands, notes and functions here once the palette is built." onClose={close} />;
  }
}

/** The open dialogs in their stacking order, then the text prompt above them all. */
export function DialogStack({ prompts }: { prompts: PromptService }) {
  const store = useStore();
  const dialogs = useWorkspace((state) => state.dialogs);
  return (
    <>
      {DIALOG_ORDER.filter((name) => dialogs[name]).map((name) => (
        <div key={name} className="dialogSlot" data-dialog={name}>
          {dialogFor(name, store)}
        </div>
      ))}
      <PromptDialog prompts={prompts} />
    </>
  );
}
