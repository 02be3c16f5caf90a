import { useEffect } from 'react';
import { dialogToEscape, shortcutAction, type ShortcutAction } from './keyboardShortcuts';
import type { WorkspaceStore } from './store';

/** True while a dialog (or the text prompt) is open: its keys, and the focus, are its own. */
export function dialogOpen(store: WorkspaceStore): boolean {
  const { dialogs, renaming } = store.getState();
  return renaming || Object.values(dialogs).some(Boolean) || document.querySelector('[aria-modal="true"]') !== null;
}

/** The text prompt lies above every dialog; while it asks, its keys are its own. */
function promptOpen(): boolean {
  return document.querySelector('.promptModal') !== null;
}

function run(store: WorkspaceStore, action: ShortcutAction): void {
  switch (action) {
    case 'switcher':
      return store.setDialog('switcher', true);
    case 'newNote':
      return void store.addNote();
    case 'toggleMode':
      return store.toggleEditorMode();
    case 'back':
      return store.goBack();
    case 'forward':
      return store.goForward();
  }
}

/**
 * Ctrl+K or Cmd+K toggles the palette anywhere but under the text prompt; Escape closes the
 * topmost of the palette, settings, graph and sync panel.
 * The window shortcuts (switcher, new note, mode, back and forward) act only while no dialog
 * is open.
 */
export function useShortcuts(store: WorkspaceStore): void {
  useEffect(() => {
    // Seen before any editor below can take the key for itself.
    const onPaletteKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'k') return;
      event.preventDefault();
      if (!promptOpen()) store.togglePalette();
    };
    const onWindowShortcut = (event: KeyboardEvent) => {
      const action = shortcutAction(event);
      if (action === null || dialogOpen(store)) return;
      event.preventDefault();
      event.stopPropagation();
      run(store, action);
    };
    const onEscape = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented || promptOpen()) return;
      const name = dialogToEscape(store.getState().dialogs);
      if (name !== null) store.setDialog(name, false);
    };
    window.addEventListener('keydown', onPaletteKey, true);
    window.addEventListener('keydown', onWindowShortcut, true);
    window.addEventListener('keydown', onEscape);
    return () => {
      window.removeEventListener('keydown', onPaletteKey, true);
      window.removeEventListener('keydown', onWindowShortcut, true);
      window.removeEventListener('keydown', onEscape);
    };
  }, [store]);
}
