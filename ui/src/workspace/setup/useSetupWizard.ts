import { useSyncExternalStore } from 'react';
import { useStore } from '../useWorkspace';
import type { SetupWizardState } from './setupWizard';

/** One value of the setup wizard's state, re-read on every change of it. */
export function useSetupWizard<T>(select: (state: SetupWizardState) => T): T {
  const { setupWizard } = useStore();
  return useSyncExternalStore(setupWizard.subscribe, () => select(setupWizard.getState()));
}
