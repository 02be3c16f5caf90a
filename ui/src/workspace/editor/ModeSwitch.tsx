import { Eye, PencilLine } from 'lucide-react';
import type { EditorMode } from './outlineNavigation';

export interface ModeSwitchProps {
  mode: EditorMode;
  onChoose: (mode: EditorMode) => void;
}

const TABS = [
  { mode: 'edit', label: 'Edit', Icon: PencilLine },
  { mode: 'preview', label: 'Preview', Icon: Eye },
] as const;

/** The Edit / Preview tabs. */
export function ModeSwitch({ mode, onChoose }: ModeSwitchProps) {
  return (
    <div className="modeSwitch" role="tablist" aria-label="Editor mode">
      {TABS.map(({ mode: tabMode, label, Icon }) => (
        <button
          key={tabMode}
          type="button"
          role="tab"
          title={label}
          aria-selected={mode === tabMode}
          className={mode === tabMode ? 'active' : undefined}
          onClick={() => onChoose(tabMode)}
        >
          <Icon size={16} aria-hidden="true" />
          <span className="srOnly">{label}</span>
        </button>
      ))}
    </div>
  );
}
