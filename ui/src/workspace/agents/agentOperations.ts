// The workspace's agent operations: writing the contract in either mode, keeping its status
// current for the open vault, and copying the MCP configuration, with the notices they show.

import type { NoteRecord } from '../../graph';
import type { Clock } from '../clock';
import type { WorkspaceState } from '../store';
import { planContract, type ContractFiles, type ContractMode } from './contractPlan';
import { contractStatus, type ContractStatus } from './contractStatus';
import { FALLBACK_CONTRACT_PATH, ROOT_CONTRACT_PATH } from './contractText';
import { buildMcpConfig, type McpConfig } from './mcpConfig';
import { agentSummary } from './summary';

export const SHORT_NOTICE_MS = 2500;
export const RESULT_NOTICE_MS = 4000;

const TEXT = {
  openVault: 'Open a vault first',
  desktopOnly: 'Requires Velloran desktop app',
  failed: 'Agent contract failed',
  copied: 'MCP config copied',
  copiedPlaceholder: 'Copied (fill script path)',
  clipboardBlocked: 'Clipboard blocked',
} as const;

const LOG = {
  failed: 'Agent contract failed',
  reload: 'Failed to reload notes after agent contract write',
  copy: 'Failed to copy MCP config',
} as const;

/** The agent slice of the workspace: not persisted, replaced as a whole on each change. */
export interface AgentState {
  /** The open vault's contract status; null without a vault or outside the desktop app. */
  status: ContractStatus | null;
  /** A contract action is running; the contract buttons are disabled. */
  busy: boolean;
  settingsNotice: string;
  wizardNotice: string;
}

export interface AgentDeps {
  desktop: boolean;
  invoke: (command: string, args?: Record<string, unknown>) => Promise<unknown>;
  clock: Clock;
  log: (message: string, error?: unknown) => void;
  writeClipboard: (text: string) => Promise<void>;
  version: string;
  workspace: () => WorkspaceState;
  openSetup: () => void;
  /** Replaces the note list by a fresh listing of `vault` (ignored when another vault is open). */
  applyNoteRecords: (vault: string, records: NoteRecord[]) => void;
}

export class AgentOperations {
  private current: AgentState = { status: null, busy: false, settingsNotice: '', wizardNotice: '' };
  private readonly listeners = new Set<() => void>();
  /** Counts status reads; only the latest one is applied. */
  private statusReads = 0;
  private readonly timers = new Set<unknown>();

  constructor(private readonly deps: AgentDeps) {}

  getState = (): AgentState => this.current;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Creates or refreshes the contract, never changing the user's own root file. */
  ensureAgentContract = (): Promise<void> => this.runContract('ensure');

  /** Puts the section into the root file, appending it when the file has none. */
  mergeAgentContract = (): Promise<void> => this.runContract('merge_into_root');

  /** The configuration for the open vault, or null when none is open. */
  mcpConfig(): McpConfig | null {
    const { vaultPath, sourceRoot, mcp } = this.deps.workspace();
    if (!vaultPath) return null;
    return buildMcpConfig({ vaultPath, scriptPath: mcp.scriptPath, projectDir: sourceRoot ?? mcp.projectDir, nodeCommand: mcp.nodeCommand });
  }

  /** The summary line for the open vault, or null when none is open. */
  summary(): string | null {
    const config = this.mcpConfig();
    if (config === null) return null;
    const { notes, sourceRoot, graphCounts } = this.deps.workspace();
    return agentSummary({
      graphNodes: graphCounts?.total ?? 0,
      notes: notes.length,
      sourceAttached: sourceRoot !== null,
      commandPreview: config.commandPreview,
    });
  }

  /** Copies the configuration to the clipboard; the settings notice says how that went. */
  copyMcpConfig = async (): Promise<void> => {
    const config = this.mcpConfig();
    if (config === null) {
      this.deps.openSetup();
      this.notice('settings', TEXT.openVault, SHORT_NOTICE_MS);
      return;
    }
    try {
      await this.deps.writeClipboard(config.json);
    } catch (error) {
      this.deps.log(LOG.copy, error);
      this.notice('settings', TEXT.clipboardBlocked, SHORT_NOTICE_MS);
      return;
    }
    this.notice('settings', config.missingScript ? TEXT.copiedPlaceholder : TEXT.copied, SHORT_NOTICE_MS);
  };

  /** Reads both contract files again; outside the desktop app or without a vault the status is none. */
  refreshStatus = async (): Promise<void> => {
    const read = ++this.statusReads;
    const { desktop } = this.deps;
    const vault = this.deps.workspace().vaultPath;
    if (!desktop || !vault) {
      this.update({ status: null });
      return;
    }
    const files = await this.readContractFiles(vault);
    if (read === this.statusReads && this.deps.workspace().vaultPath === vault) this.update({ status: contractStatus(files) });
  };

  private async runContract(mode: ContractMode): Promise<void> {
    const { vaultPath: vault, sourceRoot } = this.deps.workspace();
    if (!vault) {
      this.deps.openSetup();
      this.notice('both', TEXT.openVault, SHORT_NOTICE_MS);
      return;
    }
    if (!this.deps.desktop) {
      this.notice('both', TEXT.desktopOnly, SHORT_NOTICE_MS);
      return;
    }
    if (this.current.busy) return;
    this.update({ busy: true });
    try {
      const files = await this.readContractFiles(vault);
      const plan = planContract(mode, files, { vaultPath: vault, sourceRoot, version: this.deps.version });
      await this.deps.invoke('write_note', { vault, path: plan.path, content: plan.content });
      this.notice('both', plan.message, RESULT_NOTICE_MS);
      if (plan.path === ROOT_CONTRACT_PATH) await this.reloadNotes(vault);
      await this.refreshStatus();
    } catch (error) {
      this.deps.log(LOG.failed, error);
      this.notice('both', failureText(error), RESULT_NOTICE_MS);
    } finally {
      this.update({ busy: false });
    }
  }

  /** Both files, read in parallel; a file that cannot be read counts as absent. */
  private async readContractFiles(vault: string): Promise<ContractFiles> {
    const read = (path: string) =>
      this.deps.invoke('read_note', { vault, path }).then(
        (text) => (typeof text === 'string' ? text : null),
        () => null,
      );
    const [root, fallback] = await Promise.all([read(ROOT_CONTRACT_PATH), read(FALLBACK_CONTRACT_PATH)]);
    return { root, fallback };
  }

  private async reloadNotes(vault: string): Promise<void> {
    try {
      const records = (await this.deps.invoke('list_notes', { vault })) as NoteRecord[];
      this.deps.applyNoteRecords(vault, records);
    } catch (error) {
      this.deps.log(LOG.reload, error);
    }
  }

  /** Shows a notice and clears it after `ms`; each timer clears whatever its notice shows then. */
  private notice(which: 'settings' | 'both', text: string, ms: number): void {
    const keys = which === 'both' ? (['settingsNotice', 'wizardNotice'] as const) : (['settingsNotice'] as const);
    const patch: Partial<AgentState> = {};
    for (const key of keys) patch[key] = text;
    this.update(patch);
    const timer = this.deps.clock.setTimer(() => {
      this.timers.delete(timer);
      const cleared: Partial<AgentState> = {};
      for (const key of keys) cleared[key] = '';
      this.update(cleared);
    }, ms);
    this.timers.add(timer);
  }

  /** Stops the notice timers; status reads still on their way are dropped. */
  dispose(): void {
    for (const timer of this.timers) this.deps.clock.clearTimer(timer);
    this.timers.clear();
    this.statusReads += 1;
  }

  private update(patch: Partial<AgentState>): void {
    this.current = { ...this.current, ...patch };
    for (const listener of [...this.listeners]) listener();
  }
}

function failureText(error: unknown): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return message.trim() === '' ? TEXT.failed : message;
}
