// The one-line summary Settings and the setup wizard show above the MCP configuration.

import type { ContractStatus } from './contractStatus';

export interface SummaryInputs {
  /** Nodes of the merged graph (0 when none is known). */
  graphNodes: number;
  notes: number;
  sourceAttached: boolean;
  commandPreview: string;
  /** Locale for digit grouping; the page's when absent. */
  locale?: string;
}

export function agentSummary({ graphNodes, notes, sourceAttached, commandPreview, locale }: SummaryInputs): string {
  const count = new Intl.NumberFormat(locale);
  const parts = [
    graphNodes > 0
      ? `Graph ready · ${count.format(graphNodes)} nodes`
      : notes > 0
        ? `Vault ready · ${count.format(notes)} notes`
        : 'Vault ready',
  ];
  if (sourceAttached) parts.push('repo attached');
  parts.push(`MCP command = ${commandPreview}`);
  return parts.join(' · ');
}

/** Settings' line: the summary with the contract's place, or the hint to open a vault. */
export function settingsSummary(summary: string | null, status: ContractStatus | null): string {
  if (summary === null) return 'Open a vault to export MCP config.';
  if (status?.kind === 'missing') return `${summary} · no agent contract yet`;
  return status?.preferredPath ? `${summary} · contract ${status.preferredPath}` : summary;
}
