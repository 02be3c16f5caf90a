import { GitBranch, Waypoints } from 'lucide-react';
import { BrandRow } from './BrandRow';
import { NoteTree } from './NoteTree';
import { SearchBox } from './SearchBox';
import { useSyncPanel } from './sync/useSyncPanel';
import { useStore } from './useWorkspace';
import { WorkspacePicker } from './WorkspacePicker';

export function Sidebar() {
  const store = useStore();
  const syncBusy = useSyncPanel((state) => state.busy);
  const openGraph = (
    <button type="button" className="treeToolButton" title="Open graph" aria-label="Open graph" onClick={() => store.setGraphOpen(true)}>
      <Waypoints size={15} />
    </button>
  );
  const syncButton = (
    <button
      type="button"
      className={`syncButton statusIconButton${syncBusy ? ' running' : ''}`}
      title="GitHub sync"
      aria-label="GitHub sync"
      onClick={() => store.openSyncPanel()}
    >
      <GitBranch size={15} aria-hidden="true" />
      <span>GitHub sync</span>
    </button>
  );
  return (
    <aside className="sidebar">
      <BrandRow />
      <SearchBox />
      <WorkspacePicker />
      <NoteTree toolbarExtra={openGraph} footer={syncButton} />
    </aside>
  );
}
