import { useRef, type ComponentType } from 'react';
import { DIALOG_ORDER } from '../store';
import { ModalLayer } from '../ModalLayer';
import { useDialogFocus } from '../useDialogFocus';
import { useStore, useWorkspace } from '../useWorkspace';
import { AgentsStep } from './AgentsStep';
import { DoneStep } from './DoneStep';
import { IndexStep } from './IndexStep';
import { McpStep } from './McpStep';
import { RepoStep } from './RepoStep';
import { SetupStepRail } from './SetupStepRail';
import { LAST_STEP, SETUP_STEPS } from './setupWizard';
import { useSetupWizard } from './useSetupWizard';
import { VaultStep } from './VaultStep';
import './setup.css';

const STEP_BODIES: readonly ComponentType[] = [VaultStep, RepoStep, IndexStep, AgentsStep, McpStep, DoneStep];
const ABOVE_SETUP = DIALOG_ORDER.slice(DIALOG_ORDER.indexOf('setup') + 1);

/** The step's first enabled button; without one, the footer's last (Continue when it can be pressed). */
function stepFirstControl(dialog: HTMLElement): HTMLElement | null {
  const inBody = dialog.querySelector<HTMLElement>('.setupStepBody button:not(:disabled)');
  if (inBody) return inBody;
  const inFooter = dialog.querySelectorAll<HTMLElement>('.setupWizardFooter button:not(:disabled)');
  return inFooter[inFooter.length - 1] ?? null;
}

/** The six-step setup wizard: the step rail, the current step and the footer's navigation. */
export function SetupWizardDialog() {
  const store = useStore();
  const wizard = store.setupWizard;
  const step = useSetupWizard((state) => state.step);
  // Re-read on every workspace change too: on the vault step it follows the vault.
  const canContinue = useWorkspace(() => wizard.canContinue());
  const covered = useWorkspace((state) => ABOVE_SETUP.some((name) => state.dialogs[name]));
  const rail = useRef<HTMLOListElement>(null);
  const close = () => store.setSetupOpen(false);
  useDialogFocus(rail, { focusKey: step, initialFocus: stepFirstControl, covered, onEscape: close });
  const Body = STEP_BODIES[step];
  return (
    <ModalLayer
      className="setupWizardModal"
      eyebrow="Get started"
      title="Setup for you + AI agents"
      closeLabel="Close setup"
      onClose={close}
      footer={
        <div className="setupWizardFooter">
          <button type="button" className="secondaryButton" onClick={close}>
            Dismiss
          </button>
          <span className="setupFooterGap" />
          <button type="button" className="secondaryButton" disabled={step === 0} onClick={wizard.back}>
            Back
          </button>
          {step < LAST_STEP && (
            <button type="button" className="primaryButton" disabled={!canContinue} onClick={wizard.next}>
              Continue
            </button>
          )}
        </div>
      }
    >
      <SetupStepRail ref={rail} step={step} />
      <section className="setupStepBody" aria-label={SETUP_STEPS[step]}>
        <Body />
      </section>
    </ModalLayer>
  );
}
