import { useState } from 'react';
import { nextNewFolderName } from './localNotes';
import { ModalLayer } from './ModalLayer';
import { useStore, useWorkspace } from './useWorkspace';

export function NewFolderDialog() {
  const store = useStore();
  const folders = useWorkspace((state) => state.folders);
  const [name, setName] = useState(() => nextNewFolderName(folders));
  const close = () => store.setDialog('newFolder', false);
  const create = () => void store.notesOps.createFolder(name);
  return (
    <ModalLayer
      className="newFolderModal"
      eyebrow="Vault"
      title="New Folder"
      onClose={close}
      footer={
        <>
          <button type="button" className="secondaryButton" onClick={close}>
            Cancel
          </button>
          <button type="button" className="primaryButton" onClick={create}>
            Create
          </button>
        </>
      }
    >
      <input
        className="textField"
        placeholder="Folder name"
        aria-label="Folder name"
        value={name}
        autoFocus
        onFocus={(event) => event.currentTarget.select()}
        onChange={(event) => setName(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') create();
          if (event.key === 'Escape') close();
        }}
      />
    </ModalLayer>
  );
}
