import { Settings } from 'lucide-react';
import { useStore } from './useWorkspace';

export function BrandRow() {
  const store = useStore();
  return (
    <div className="brandRow">
      <div className="brandMark" aria-hidden="true">
        V
      </div>
      <div className="brandText">
        <h1>Velloran</h1>
        <p>GitHub-synced vault</p>
      </div>
      <button type="button" className="sidebarIconButton" title="Settings" aria-label="Settings" onClick={() => store.setSettingsOpen(true)}>
        <Settings size={16} />
      </button>
    </div>
  );
}
