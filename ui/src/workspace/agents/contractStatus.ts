// Which contract files a vault has, whether Velloran manages them, and how Settings and the
// setup wizard describe that.

import { FALLBACK_CONTRACT_PATH, ROOT_CONTRACT_PATH, isManaged } from './contractText';
import type { ContractFiles } from './contractPlan';

export type ContractStatusKind =
  | 'missing'
  | 'root_managed_and_fallback'
  | 'root_managed'
  | 'root_foreign_and_fallback'
  | 'root_foreign'
  | 'fallback_only';

export interface ContractStatus {
  kind: ContractStatusKind;
  preferredPath: string | null;
  label: string;
  rootHasFile: boolean;
  rootManaged: boolean;
  fallbackHasFile: boolean;
  fallbackManaged: boolean;
}

/** The status of a vault's contract from the two files' texts (null: absent). */
export function contractStatus({ root, fallback }: ContractFiles): ContractStatus {
  const flags = {
    rootHasFile: root !== null,
    rootManaged: isManaged(root),
    fallbackHasFile: fallback !== null,
    fallbackManaged: isManaged(fallback),
  };
  const row = (kind: ContractStatusKind, preferredPath: string | null, label: string): ContractStatus => ({
    kind,
    preferredPath,
    label,
    ...flags,
  });
  if (!flags.rootHasFile && !flags.fallbackHasFile) return row('missing', null, 'Missing — create vault AGENTS.md');
  if (flags.rootManaged && flags.fallbackHasFile) {
    return row('root_managed_and_fallback', ROOT_CONTRACT_PATH, 'Root AGENTS.md (Velloran-managed) · fallback also present');
  }
  if (flags.rootManaged) return row('root_managed', ROOT_CONTRACT_PATH, 'Root AGENTS.md (Velloran-managed)');
  if (flags.rootHasFile && flags.fallbackHasFile) {
    return flags.fallbackManaged
      ? row('root_foreign_and_fallback', FALLBACK_CONTRACT_PATH, 'Root AGENTS.md (yours) · Velloran contract in .velloran/AGENTS.md')
      : row('root_foreign_and_fallback', ROOT_CONTRACT_PATH, 'Root AGENTS.md (yours) · fallback present');
  }
  if (flags.rootHasFile) {
    return row('root_foreign', ROOT_CONTRACT_PATH, 'Root AGENTS.md exists (not Velloran-managed) — will use .velloran/AGENTS.md');
  }
  return row(
    'fallback_only',
    FALLBACK_CONTRACT_PATH,
    flags.fallbackManaged ? 'Velloran contract in .velloran/AGENTS.md' : '.velloran/AGENTS.md present',
  );
}
