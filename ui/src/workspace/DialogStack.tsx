import type { ReactNode } from 'react';
import { GraphPanel } from '../views/GraphPanel';
import { NewFolderDialog } from './NewFolderDialog';
import { PendingDialog } from './PendingDialog';
import { PromptDialog } from './PromptDialog';
import type { PromptService } from './promptService';
import { SettingsDialog } from './SettingsDialog';
import { SetupWizardDialog } from './setup/SetupWizardDialog';
import { SyncDialog } from './sync/SyncDialog';
import { QuickSwitcher } from './switcher/QuickSwitcher';
import { DIALOG_ORDER, type DialogName, type WorkspaceStore } from './store';
import { useStore, useWorkspace } from './useWorkspace';

function dialogFor(name: DialogName, store: WorkspaceStore): ReactNode {
  const close = () => store.setDialog(name, false);
  switch (name) {
    case 'sync':
      return <SyncDialog />;
    case 'settings':
      return <SettingsDialog />;
    case 'setup':
      return <SetupWizardDialog />;
    case 'newFolder':
      return <NewFolderDialog />;
    case 'graph':
      return <GraphPanel />;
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
