import type { ReactNode } from 'react';

export type SetupStatusTone = 'ok' | 'warn' | 'plain';

/** A step's status line; an "ok" line starts with a check mark. */
export function SetupStatus({ tone, children }: { tone: SetupStatusTone; children: ReactNode }) {
  return (
    <p className={tone === 'plain' ? 'setupStatus' : `setupStatus ${tone}`}>
      {tone === 'ok' && <span aria-hidden="true">✓</span>}
      {children}
    </p>
  );
}
