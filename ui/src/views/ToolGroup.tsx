import type { ReactNode } from 'react';
import type { Choice } from './graphChoices';

export interface ToolGroupProps<T> {
  label: string;
  choices: Choice<T>[];
  value: T;
  icons: Record<string, ReactNode>;
  onChoose(value: T): void;
}

/** A row of icon buttons of which the current value's is shown pressed. */
export function ToolGroup<T extends string>({ label, choices, value, icons, onChoose }: ToolGroupProps<T>) {
  return (
    <div className="graphToolGroup" role="tablist" aria-label={label}>
      {choices.map((choice) => {
        const selected = choice.value === value;
        return (
          <button
            key={choice.value}
            type="button"
            role="tab"
            aria-selected={selected}
            title={choice.label}
            aria-label={choice.label}
            className={`graphToolButton${selected ? ' selected' : ''}`}
            onClick={() => onChoose(choice.value)}
          >
            {icons[choice.value]}
          </button>
        );
      })}
    </div>
  );
}
