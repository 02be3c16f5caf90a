// The window's keyboard shortcuts: which key does what, and the list shown to the user.

import { DIALOG_ORDER, type DialogFlags, type DialogName } from './store';

/** What a window shortcut does. */
export type ShortcutAction = 'switcher' | 'newNote' | 'toggleMode' | 'back' | 'forward';

/** The keys of a key event that decide a shortcut. */
export interface ShortcutKey {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

const MOD_KEYS: Record<string, ShortcutAction> = { o: 'switcher', p: 'switcher', n: 'newNote', e: 'toggleMode' };

/** The action of a key press, or null when it is no window shortcut. */
export function shortcutAction(event: ShortcutKey): ShortcutAction | null {
  const mod = event.ctrlKey || event.metaKey;
  if (mod && !event.altKey && !event.shiftKey) return MOD_KEYS[event.key.toLowerCase()] ?? null;
  if (event.altKey && !mod && !event.shiftKey) {
    if (event.key === 'ArrowLeft') return 'back';
    if (event.key === 'ArrowRight') return 'forward';
  }
  return null;
}

/** The shortcuts as the help lists them ("Ctrl" stands for Cmd on a Mac). */
export const SHORTCUT_HELP: readonly { keys: string; label: string }[] = [
  { keys: 'Ctrl+K', label: 'Command palette' },
  { keys: 'Ctrl+O, Ctrl+P', label: 'Quick switcher' },
  { keys: 'Ctrl+N', label: 'New note' },
  { keys: 'Ctrl+E', label: 'Switch between editor and preview' },
  { keys: 'Ctrl+B, Ctrl+I', label: 'Bold, italic' },
  { keys: 'Alt+Left, Alt+Right', label: 'Back, forward' },
  { keys: '[[', label: 'Link to a note; # after its title for a heading' },
  { keys: 'Ctrl+click', label: 'Open a link in the editor' },
];

/** The dialogs that Escape closes from anywhere in the window; the others handle their own keys. */
const ESCAPABLE: ReadonlySet<DialogName> = new Set(['palette', 'settings', 'graph', 'sync']);

/**
 * The dialog Escape closes: the topmost open one, when it is one of those Escape closes. A
 * dialog lying below another keeps its place until the one above has gone.
 */
export function dialogToEscape(dialogs: DialogFlags): DialogName | null {
  const top = [...DIALOG_ORDER].reverse().find((name) => dialogs[name]);
  return top !== undefined && ESCAPABLE.has(top) ? top : null;
}
