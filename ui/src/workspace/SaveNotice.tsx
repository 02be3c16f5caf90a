import { TriangleAlert, X } from 'lucide-react';
import { useStore, useWorkspace } from './useWorkspace';

/** Names the notes whose last write failed until a write of them succeeds. */
export function SaveNotice() {
  const store = useStore();
  const failures = useWorkspace((state) => state.saveFailures);
  if (failures.length === 0) return null;
  const [first] = failures;
  const more = failures.length > 1 ? ` (and ${failures.length - 1} more)` : '';
  return (
    <div className="saveNotice" role="alert">
      <TriangleAlert size={16} aria-hidden="true" />
      <span>
        Could not save <strong>{first.path}</strong>
        {more}: {first.error}. It stays unsaved and is tried again on the next save.
      </span>
      <button type="button" className="sidebarIconButton" title="Dismiss" aria-label="Dismiss" onClick={() => store.dismissSaveFailures()}>
        <X size={14} />
      </button>
    </div>
  );
}
