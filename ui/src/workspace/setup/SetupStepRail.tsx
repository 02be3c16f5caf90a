import { forwardRef } from 'react';
import { SETUP_STEPS } from './setupWizard';

/** The six steps in order: passed ones checked, the current one marked. */
export const SetupStepRail = forwardRef<HTMLOListElement, { step: number }>(function SetupStepRail({ step }, ref) {
  return (
    <ol ref={ref} className="setupStepRail" aria-label="Setup steps">
      {SETUP_STEPS.map((name, index) => {
        const state = index < step ? 'done' : index === step ? 'active' : undefined;
        return (
          <li key={name} className={state} aria-current={index === step ? 'step' : undefined}>
            <span className="setupStepBadge" aria-hidden="true">
              {index < step ? '✓' : index + 1}
            </span>
            <span className="setupStepName">{name}</span>
          </li>
        );
      })}
    </ol>
  );
});
