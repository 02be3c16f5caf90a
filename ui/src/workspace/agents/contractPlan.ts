// What a contract action writes: the file, its whole new text, the action and the notice.

import {
  FALLBACK_CONTRACT_PATH,
  ROOT_CONTRACT_PATH,
  fallbackFile,
  isManaged,
  managedSection,
  newRootFile,
  spliceSection,
  type ContractInputs,
} from './contractText';

export type ContractMode = 'ensure' | 'merge_into_root';
export type ContractAction = 'create_root' | 'refresh_root' | 'append_root' | 'create_fallback' | 'refresh_fallback';

export interface ContractPlan {
  path: string;
  content: string;
  action: ContractAction;
  message: string;
}

/** The two files' texts; null when a file is absent or could not be read. */
export interface ContractFiles {
  root: string | null;
  fallback: string | null;
}

const MESSAGES = {
  createdRoot: 'Created vault-root AGENTS.md',
  refreshedRoot: 'Refreshed Velloran section in AGENTS.md',
  appendedRoot: 'Appended Velloran section to existing AGENTS.md',
  refreshedFallbackBeside: 'Refreshed Velloran section in .velloran/AGENTS.md (root AGENTS.md left unchanged)',
  wroteFallbackBeside: 'Root AGENTS.md left unchanged; wrote Velloran contract to .velloran/AGENTS.md',
  refreshedFallback: 'Refreshed Velloran section in .velloran/AGENTS.md',
  updatedFallback: 'Updated .velloran/AGENTS.md',
} as const;

/** The plan of a contract action in either mode. */
export function planContract(mode: ContractMode, files: ContractFiles, inputs: ContractInputs): ContractPlan {
  const section = managedSection(inputs);
  const { root, fallback } = files;
  if (root === null) {
    if (mode === 'ensure' && fallback !== null) return planFallbackOnly(fallback, section, inputs);
    return { path: ROOT_CONTRACT_PATH, content: newRootFile(inputs), action: 'create_root', message: MESSAGES.createdRoot };
  }
  const spliced = spliceSection(root, section);
  if (spliced !== null) {
    return { path: ROOT_CONTRACT_PATH, content: spliced, action: 'refresh_root', message: MESSAGES.refreshedRoot };
  }
  // A root holding both markers with the end first cannot be spliced; appending would leave the
  // user's text between two broken pairs, so it stays as it is and the fallback is written.
  if (mode === 'merge_into_root' && !isManaged(root)) {
    const content = `${root.trimEnd()}\n\n${section}\n`;
    return { path: ROOT_CONTRACT_PATH, content, action: 'append_root', message: MESSAGES.appendedRoot };
  }
  return planFallbackBesideRoot(fallback, section, inputs);
}

/** The user's root file stays untouched: the contract goes to the fallback file. */
function planFallbackBesideRoot(fallback: string | null, section: string, inputs: ContractInputs): ContractPlan {
  const spliced = fallback !== null && isManaged(fallback) ? spliceSection(fallback, section) : null;
  if (spliced !== null) {
    return { path: FALLBACK_CONTRACT_PATH, content: spliced, action: 'refresh_fallback', message: MESSAGES.refreshedFallbackBeside };
  }
  return { path: FALLBACK_CONTRACT_PATH, content: fallbackFile(inputs), action: 'create_fallback', message: MESSAGES.wroteFallbackBeside };
}

function planFallbackOnly(fallback: string, section: string, inputs: ContractInputs): ContractPlan {
  const spliced = isManaged(fallback) ? spliceSection(fallback, section) : null;
  if (spliced !== null) {
    return { path: FALLBACK_CONTRACT_PATH, content: spliced, action: 'refresh_fallback', message: MESSAGES.refreshedFallback };
  }
  return { path: FALLBACK_CONTRACT_PATH, content: fallbackFile(inputs), action: 'refresh_fallback', message: MESSAGES.updatedFallback };
}
