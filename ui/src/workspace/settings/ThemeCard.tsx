import { THEMES } from '../themes';
import { useStore, useWorkspace } from '../useWorkspace';
import { swatchFill } from './settingsModel';

/** The seven themes as swatches; a click switches to one. */
export function ThemeCard() {
  const store = useStore();
  const current = useWorkspace((state) => state.theme);
  return (
    <section className="settingsCard" aria-label="Theme">
      <h3>Theme</h3>
      <div className="themeSwatches">
        {THEMES.map((theme) => (
          <button
            key={theme.name}
            type="button"
            className={`themeSwatch ${theme.name}${theme.name === current ? ' active' : ''}`}
            title={theme.label}
            aria-label={`${theme.label} theme`}
            aria-pressed={theme.name === current}
            style={{ background: swatchFill(theme) }}
            onClick={() => store.setTheme(theme.name)}
          />
        ))}
      </div>
    </section>
  );
}
