import { Check } from 'lucide-react';
import { SHORTCUT_HELP } from './keyboardShortcuts';
import { ModalLayer } from './ModalLayer';
import { THEMES } from './themes';
import { useStore, useWorkspace } from './useWorkspace';

/** Settings: for now the theme; the full settings dialog replaces this one. */
export function SettingsDialog() {
  const store = useStore();
  const theme = useWorkspace((state) => state.theme);
  return (
    <ModalLayer className="settingsModal" eyebrow="Workspace" title="Settings" onClose={() => store.setSettingsOpen(false)}>
      <h3 className="modalSectionTitle">Theme</h3>
      <div className="themeGrid" role="radiogroup" aria-label="Theme">
        {THEMES.map(({ name, label }) => (
          <button
            key={name}
            type="button"
            role="radio"
            aria-checked={theme === name}
            className={`themeChoice${theme === name ? ' active' : ''}`}
            data-theme-choice={name}
            onClick={() => store.setTheme(name)}
          >
            <span className="themeSwatch" data-theme={name} aria-hidden="true">
              <span />
            </span>
            <span>{label}</span>
            {theme === name && <Check size={14} aria-hidden="true" />}
          </button>
        ))}
      </div>
      <button type="button" className="secondaryButton" onClick={() => store.setSetupOpen(true)}>
        Setup wizard
      </button>
      <h3 className="modalSectionTitle">Keyboard shortcuts</h3>
      <dl className="shortcutList" aria-label="Keyboard shortcuts">
        {SHORTCUT_HELP.map(({ keys, label }) => (
          <div key={keys} className="shortcutRow">
            <dt>
              <kbd>{keys}</kbd>
            </dt>
            <dd>{label}</dd>
          </div>
        ))}
      </dl>
    </ModalLayer>
  );
}
