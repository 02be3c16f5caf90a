// The setup wizard's own state: which of its six steps shows, and how the last copy of the
// MCP configuration went. Everything else it shows (vault, source root, counts, contract
// status) is read from the workspace and the agent slice; this slice only adds the sequence.

import type { Clock } from '../clock';
import type { ContractStatus } from '../agents';

/** The steps in order, by the names the step rail shows. */
export const SETUP_STEPS = ['Vault', 'Repo', 'Index', 'Agents', 'MCP', 'Done'] as const;
export type SetupStepName = (typeof SETUP_STEPS)[number];

export const LAST_STEP = SETUP_STEPS.length - 1;
const AGENTS_STEP = SETUP_STEPS.indexOf('Agents');

/** How long the copy button reads "Copied". */
export const COPIED_MS = 2000;
export const COPY_BLOCKED = 'Clipboard blocked — select the JSON and copy manually.';
const COPY_FAILED_LOG = 'Failed to copy MCP config';

export interface SetupWizardState {
  step: number;
  copied: boolean;
  copyError: string;
}

const FIRST_STEP: SetupWizardState = { step: 0, copied: false, copyError: '' };

export interface SetupWizardDeps {
  clock: Clock;
  log: (message: string, error?: unknown) => void;
  writeClipboard: (text: string) => Promise<void>;
  vaultOpen: () => boolean;
  /** The open vault's MCP configuration text, or null without a vault. */
  mcpJson: () => string | null;
  refreshContractStatus: () => Promise<void>;
}

export class SetupWizard {
  private current: SetupWizardState = FIRST_STEP;
  private readonly listeners = new Set<() => void>();
  private copiedTimer: unknown = null;

  constructor(private readonly deps: SetupWizardDeps) {}

  getState = (): SetupWizardState => this.current;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Back at the first step with nothing copied: every opening starts here. */
  reset(): void {
    this.stopCopiedTimer();
    this.update(FIRST_STEP);
  }

  /** Whether "Continue" may move on: the vault step needs a vault, the last step has none. */
  canContinue(): boolean {
    const { step } = this.current;
    if (step >= LAST_STEP) return false;
    return step !== 0 || this.deps.vaultOpen();
  }

  next = (): void => {
    if (this.canContinue()) this.goTo(this.current.step + 1);
  };

  back = (): void => {
    if (this.current.step > 0) this.goTo(this.current.step - 1);
  };

  /** Copies the configuration; the button reads "Copied" for a while, a refusal stays shown until a copy succeeds. */
  copyMcpJson = async (): Promise<void> => {
    const json = this.deps.mcpJson();
    if (json === null) return;
    try {
      await this.deps.writeClipboard(json);
    } catch (error) {
      this.deps.log(COPY_FAILED_LOG, error);
      this.update({ copyError: COPY_BLOCKED });
      return;
    }
    this.stopCopiedTimer();
    this.update({ copied: true, copyError: '' });
    this.copiedTimer = this.deps.clock.setTimer(() => {
      this.copiedTimer = null;
      this.update({ copied: false });
    }, COPIED_MS);
  };

  /** Stops the copy button's timer. */
  dispose(): void {
    this.stopCopiedTimer();
  }

  private goTo(step: number): void {
    this.update({ step });
    // The contract may have been written from elsewhere since the status was read.
    if (step === AGENTS_STEP && this.deps.vaultOpen()) void this.deps.refreshContractStatus();
  }

  private stopCopiedTimer(): void {
    if (this.copiedTimer === null) return;
    this.deps.clock.clearTimer(this.copiedTimer);
    this.copiedTimer = null;
  }

  private update(patch: Partial<SetupWizardState>): void {
    this.current = { ...this.current, ...patch };
    for (const listener of [...this.listeners]) listener();
  }
}

/** The contract counts as Velloran's when either file holds the managed section. */
export function contractManaged(status: ContractStatus | null): boolean {
  return status !== null && (status.rootManaged || status.fallbackManaged);
}

export interface IndexCounts {
  notes: number;
  sourceAttached: boolean;
  graphNodes: number;
  /** Locale for digit grouping; the page's when absent. */
  locale?: string;
}

/** The index step's line after its check mark: "12 notes · repo attached · 1,204 graph nodes". */
export function indexStatusText({ notes, sourceAttached, graphNodes, locale }: IndexCounts): string {
  const count = new Intl.NumberFormat(locale);
  let text = `${count.format(notes)} notes`;
  if (sourceAttached) text += ' · repo attached';
  if (graphNodes > 0) text += ` · ${count.format(graphNodes)} graph nodes`;
  return text;
}

/** The summary line of the workspace's agent summary, which is none without a vault. */
export function setupSummary(summary: string | null): string {
  return summary ?? 'Open a vault to continue.';
}

/** The last step's line: the summary, with the contract's place once Velloran manages one. */
export function doneSummary(summary: string | null, status: ContractStatus | null): string {
  const line = setupSummary(summary);
  return contractManaged(status) && status?.preferredPath ? `${line} · contract ${status.preferredPath}` : line;
}
