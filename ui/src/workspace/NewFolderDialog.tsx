import { useState } from 'react';
import { nextNewFolderName } from './localNotes';
import { TextEntryDialog } from './TextEntryDialog';
import { useStore, useWorkspace } from './useWorkspace';

export function NewFolderDialog() {
  const store = useStore();
  const folders = useWorkspace((state) => state.folders);
  const [initial] = useState(() => nextNewFolderName(folders));
  return (
    <TextEntryDialog
      className="newFolderModal"
      eyebrow="Vault"
      title="New Folder"
      label="Folder name"
      placeholder="Folder name"
      initial={initial}
      acceptLabel="Create"
      onAccept={(text) => void store.notesOps.createFolder(text)}
      onCancel={() => store.setDialog('newFolder', false)}
    />
  );
}
