import { useSyncExternalStore } from 'react';
import { APP_VERSION } from '../agents';
import { updateStatusLine } from '../updates';
import { useStore, useWorkspace } from '../useWorkspace';
import { PRODUCT_SITE } from './settingsModel';

/** Version, site and the update check and install. */
export function AboutCard() {
  const { updates } = useStore();
  const desktop = useWorkspace((state) => state.desktop);
  const { result, busy } = useSyncExternalStore(updates.subscribe, updates.getState);
  const status = updateStatusLine(result, desktop);
  return (
    <section className="settingsCard" aria-label="About">
      <h3>About</h3>
      <p className="settingsLine">
        Velloran <strong>v{APP_VERSION}</strong> · local-first notes + graph · MCP for external agents
      </p>
      <p className="settingsLine">
        Site &amp; OTA feed:{' '}
        {/* The desktop shell opens every web address outside the app's own view. */}
        <a href={PRODUCT_SITE} target="_blank" rel="noreferrer noopener">
          {PRODUCT_SITE}
        </a>
      </p>
      <div className="settingsActions">
        <button type="button" className="secondaryButton settingsActionButton" disabled={busy || !desktop} onClick={() => void updates.check()}>
          {busy ? 'Checking…' : 'Check for updates'}
        </button>
        {result?.kind === 'available' && (
          <button type="button" className="primaryButton settingsActionButton" disabled={busy} onClick={() => void updates.install()}>
            Install v{result.version}
          </button>
        )}
      </div>
      {status !== null && <p className="settingsInlineNotice">{status}</p>}
    </section>
  );
}
