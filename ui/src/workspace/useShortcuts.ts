import { useEffect } from 'react';
import type { WorkspaceStore } from './store';

/** Ctrl+K or Cmd+K toggles the palette anywhere; Escape closes the palette, settings, graph and sync panel. */
export function useShortcuts(store: WorkspaceStore): void {
  useEffect(() => {
    // Seen before any editor below can take the key for itself.
    const onPaletteKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'k') return;
      event.preventDefault();
      store.togglePalette();
    };
    const onEscape = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      const { dialogs } = store.getState();
      for (const name of ['palette', 'settings', 'graph', 'sync'] as const) if (dialogs[name]) store.setDialog(name, false);
    };
    window.addEventListener('keydown', onPaletteKey, true);
    window.addEventListener('keydown', onEscape);
    return () => {
      window.removeEventListener('keydown', onPaletteKey, true);
      window.removeEventListener('keydown', onEscape);
    };
  }, [store]);
}
