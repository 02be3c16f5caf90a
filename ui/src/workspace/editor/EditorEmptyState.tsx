import { FolderOpen } from 'lucide-react';

/** The editor panel without an active note. */
export function EditorEmptyState() {
  return (
    <div className="editorEmpty">
      <FolderOpen size={32} aria-hidden="true" />
      <strong>No note selected</strong>
      <p>Open a vault, index a repo, or create a note to start.</p>
    </div>
  );
}
