import { FileWarning, X } from 'lucide-react';
import { outsideChangeText } from './outsideChanges';
import { useStore, useWorkspace } from './useWorkspace';

/** One notice per change made outside to a note being edited, each shown until dismissed. */
export function OutsideChangeNotices() {
  const store = useStore();
  const changes = useWorkspace((state) => state.outsideChanges);
  return (
    <>
      {changes.map((change, index) => (
        <div key={index} className="saveNotice outsideChangeNotice" role="alert" data-kind={change.kind}>
          <FileWarning size={16} aria-hidden="true" />
          <span>{outsideChangeText(change)}</span>
          <button type="button" className="sidebarIconButton" title="Dismiss" aria-label="Dismiss" onClick={() => store.dismissOutsideChange(change)}>
            <X size={14} />
          </button>
        </div>
      ))}
    </>
  );
}
