// The sync panel's state and actions: the vault repository's status, the four git actions
// with an optional commit message, and the message or error each one answers with. Plain
// TypeScript over the core's commands; the dialog only shows this state and calls it.

/** The vault's git status as the core reads it (the fields the panel shows). */
export interface VaultGitStatus {
  isRepo: boolean;
  summary: string;
  branch: string | null;
  upstream: string | null;
  ahead: number;
  behind: number;
  changedCount: number;
  untrackedCount: number;
  conflicted: boolean;
  conflictFiles: string[];
  changedFiles: string[];
}

/** What a git action answers: `ok` false is an answer too, with its message and status. */
export interface SyncActionResult {
  ok: boolean;
  action: string;
  message: string;
  status: VaultGitStatus;
}

export type SyncAction = 'pull' | 'commit' | 'push' | 'sync';

export interface SyncPanelState {
  /** Set while an action runs. */
  busy: boolean;
  status: VaultGitStatus | null;
  /** The last action's message or the last error, or empty. */
  log: string;
  /** The commit message field; kept across actions and openings. */
  message: string;
}

export interface SyncPanelDeps {
  desktop: boolean;
  vault: () => string | null;
  invoke: (command: string, args?: Record<string, unknown>) => Promise<unknown>;
  /** Writes the edits still waiting in the save timer, so git sees every note as typed. */
  flushSaves: () => Promise<void>;
  /** Lists the vault again after git changed its files. */
  refreshListing: () => Promise<void>;
}

/** The status of a folder that is in no git work tree (the core fails the call for one). */
export const NOT_A_REPOSITORY: VaultGitStatus = {
  isRepo: false,
  summary: 'Vault is not a git repository',
  branch: null,
  upstream: null,
  ahead: 0,
  behind: 0,
  changedCount: 0,
  untrackedCount: 0,
  conflicted: false,
  conflictFiles: [],
  changedFiles: [],
};

const NOT_A_REPOSITORY_ERROR = /not a git repository/i;

const COMMANDS: Record<SyncAction, string> = {
  pull: 'vault_git_pull',
  commit: 'vault_git_commit',
  push: 'vault_git_push',
  sync: 'vault_git_sync',
};

/** Actions that change the vault's files: the notes are listed again after they succeed. */
const CHANGES_FILES = new Set<SyncAction>(['pull', 'sync']);
/** Actions that read the work tree: waiting edits are written first. */
const READS_WORK_TREE = new Set<SyncAction>(['pull', 'commit', 'sync']);

/** The commit message to send: the field's text trimmed, or null when nothing is left. */
export function commitMessage(field: string): string | null {
  const trimmed = field.trim();
  return trimmed === '' ? null : trimmed;
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

export class SyncPanel {
  private state: SyncPanelState = { busy: false, status: null, log: '', message: '' };
  private readonly listeners = new Set<() => void>();

  constructor(private readonly deps: SyncPanelDeps) {}

  getState = (): SyncPanelState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** True when the actions can run at all: desktop mode with a vault open. */
  available(): boolean {
    return this.deps.desktop && this.deps.vault() !== null;
  }

  /** The panel opens: the log is cleared and the status read again. */
  opened(): Promise<void> {
    this.set({ log: '' });
    return this.refreshStatus();
  }

  setMessage(message: string): void {
    this.set({ message });
  }

  /**
   * Reads the vault's git status; without a vault (or outside the desktop app) there is none.
   * A reading and an action may overlap (the panel reopened while an action runs): whichever
   * answers last sets the status.
   */
  async refreshStatus(): Promise<void> {
    const vault = this.deps.vault();
    if (!this.deps.desktop || !vault) {
      this.set({ status: null });
      return;
    }
    try {
      const status = (await this.deps.invoke('vault_git_status', { vault })) as VaultGitStatus;
      this.set({ status });
    } catch (error) {
      const text = errorText(error);
      // A folder in no work tree is an answer the user needs, not a status still loading.
      this.set({ status: NOT_A_REPOSITORY_ERROR.test(text) ? NOT_A_REPOSITORY : null, log: text });
    }
  }

  /** Runs one git action; the buttons are disabled while it runs, so only one runs at a time. */
  async run(action: SyncAction): Promise<void> {
    const vault = this.deps.vault();
    if (this.state.busy || !this.deps.desktop || !vault) return;
    this.set({ busy: true, log: '' });
    try {
      if (READS_WORK_TREE.has(action)) await this.deps.flushSaves();
      const args: Record<string, unknown> = { vault };
      if (action === 'commit' || action === 'sync') args.message = commitMessage(this.state.message);
      const result = (await this.deps.invoke(COMMANDS[action], args)) as SyncActionResult;
      this.set({ status: result.status, log: result.message });
      if (result.ok && CHANGES_FILES.has(action)) await this.deps.refreshListing();
    } catch (error) {
      this.set({ log: errorText(error) });
      await this.refreshStatus().catch(() => undefined);
      // The status reading may have replaced the log with its own error; the action's comes first.
      if (this.state.log !== errorText(error)) this.set({ log: `${errorText(error)}\n${this.state.log}` });
    } finally {
      this.set({ busy: false });
    }
  }

  private set(patch: Partial<SyncPanelState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }
}
