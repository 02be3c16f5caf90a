import { ModalLayer } from '../ModalLayer';
import { useStore, useWorkspace } from '../useWorkspace';
import { SyncActionsCard } from './SyncActionsCard';
import { SyncStatusCard } from './SyncStatusCard';
import { useSyncPanel } from './useSyncPanel';
import './sync.css';

/** The dialog "GitHub sync": the vault repository's state and the git actions (Escape closes it, see useShortcuts). */
export function SyncDialog() {
  const store = useStore();
  const desktop = useWorkspace((state) => state.desktop);
  const vaultPath = useWorkspace((state) => state.vaultPath);
  const panel = useSyncPanel((state) => state);
  const close = () => store.setDialog('sync', false);

  const enabled = !panel.busy && desktop && vaultPath !== null;
  return (
    <ModalLayer className="settingsModal syncModal" eyebrow="Velloran" title="GitHub sync" closeLabel="Close sync" onClose={close}>
      <SyncStatusCard desktop={desktop} vaultPath={vaultPath} busy={panel.busy} status={panel.status} />
      <SyncActionsCard
        enabled={enabled}
        busy={panel.busy}
        message={panel.message}
        log={panel.log}
        onMessage={(text) => store.sync.setMessage(text)}
        onRefresh={() => void store.sync.refreshStatus()}
        onAction={(action) => void store.sync.run(action)}
      />
    </ModalLayer>
  );
}
