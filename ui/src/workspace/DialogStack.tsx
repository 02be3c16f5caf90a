import { memo, type ReactNode } from 'react';
import { GraphPanel } from '../views/GraphPanel';
import { NewFolderDialog } from './NewFolderDialog';
import { CommandPalette } from './palette/CommandPalette';
import { PromptDialog } from './PromptDialog';
import type { PromptService } from './promptService';
import { SettingsDialog } from './SettingsDialog';
import { SetupWizardDialog } from './setup/SetupWizardDialog';
import { SyncDialog } from './sync/SyncDialog';
import { QuickSwitcher } from './switcher/QuickSwitcher';
import { DIALOG_ORDER, type DialogName } from './store';
import { useWorkspace } from './useWorkspace';

function dialogFor(name: DialogName): ReactNode {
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
      return <CommandPalette />;
  }
}

/** One open dialog; opening or closing another leaves it as it is. */
const DialogSlot = memo(function DialogSlot({ name }: { name: DialogName }) {
  return (
    <div className="dialogSlot" data-dialog={name}>
      {dialogFor(name)}
    </div>
  );
});

/** The open dialogs in their stacking order, then the text prompt above them all. */
export function DialogStack({ prompts }: { prompts: PromptService }) {
  const dialogs = useWorkspace((state) => state.dialogs);
  return (
    <>
      {DIALOG_ORDER.filter((name) => dialogs[name]).map((name) => (
        <DialogSlot key={name} name={name} />
      ))}
      <PromptDialog prompts={prompts} />
    </>
  );
}
