// A first page: shows which mode the UI runs in and, in the desktop app,
// opens a vault and lists its notes. The workspace replaces it later.

import { useState } from 'react';
import { invoke, isDesktop } from './bridge';

type NoteRecord = { path: string; title: string; content: string; modifiedMs: number };

export function App() {
  const desktop = isDesktop();
  const [vault, setVault] = useState<string | null>(null);
  const [notes, setNotes] = useState<NoteRecord[]>([]);
  const [error, setError] = useState<string | null>(null);

  async function openVault() {
    setError(null);
    try {
      const picked = await invoke<string | null>('pick_vault');
      if (picked === null) return;
      const listed = await invoke<NoteRecord[]>('list_notes', { vault: picked });
      setVault(picked);
      setNotes(listed);
      await invoke('set_window_title', { title: `Velloran - ${folderName(picked)}` });
    } catch (e) {
      setError(String(e));
    }
  }

  return (
    <main className="firstPage">
      <h1>Velloran</h1>
      <p data-testid="mode">{desktop ? 'Desktop mode' : 'Browser mode'}</p>
      {desktop ? (
        <button type="button" onClick={openVault}>
          Open Vault
        </button>
      ) : (
        <p data-testid="browser-notice">Opening a vault needs the Velloran desktop app.</p>
      )}
      {error && <p role="alert">{error}</p>}
      {vault && <p data-testid="vault">{vault}</p>}
      <ul data-testid="notes">
        {notes.map((note) => (
          <li key={note.path}>{note.title}</li>
        ))}
      </ul>
    </main>
  );
}

function folderName(path: string): string {
  const parts = path.split('/').filter(Boolean);
  return parts[parts.length - 1] ?? path;
}
