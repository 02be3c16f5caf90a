// The window's keyboard shortcuts: which key does what, and the list shown to the user.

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
