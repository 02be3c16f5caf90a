import { useEffect } from 'react';
import type { WorkspaceStore } from './store';

/** Ctrl+K or Cmd+K toggles the palette anywhere; Escape closes the palette, settings and graph. */
export function useShortcuts(store: WorkspaceStore): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'k') {
        event.preventDefault();
        store.togglePalette();
        return;
      }
      if (event.key !== 'Escape') return;
      const { dialogs } = store.getState();
      for (const name of ['palette', 'settings', 'graph'] as const) if (dialogs[name]) store.setDialog(name, false);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [store]);
}
