import { useRef } from 'react';
import { SHORTCUT_HELP } from './keyboardShortcuts';
import { ModalLayer } from './ModalLayer';
import { AboutCard } from './settings/AboutCard';
import { AgentSetupCard } from './settings/AgentSetupCard';
import { IndexingCard } from './settings/IndexingCard';
import { ThemeCard } from './settings/ThemeCard';
import { useFocusReturn } from './useFocusReturn';
import { useStore } from './useWorkspace';

/** Settings: About, Theme, Repo indexing and Agent setup, then the keyboard shortcuts. */
export function SettingsDialog() {
  const store = useStore();
  const start = useRef<HTMLDivElement>(null);
  useFocusReturn(start);
  return (
    <ModalLayer className="settingsModal" eyebrow="Velloran" title="Settings" closeLabel="Close settings" onClose={() => store.setSettingsOpen(false)}>
      <div ref={start} className="settingsCards" tabIndex={-1}>
        <AboutCard />
        <ThemeCard />
        <IndexingCard />
        <AgentSetupCard />
        <section className="settingsCard" aria-label="Keyboard shortcuts">
          <h3>Keyboard shortcuts</h3>
          <dl className="shortcutList">
            {SHORTCUT_HELP.map(({ keys, label }) => (
              <div key={keys} className="shortcutRow">
                <dt>
                  <kbd>{keys}</kbd>
                </dt>
                <dd>{label}</dd>
              </div>
            ))}
          </dl>
        </section>
      </div>
    </ModalLayer>
  );
}
