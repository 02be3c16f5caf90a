// The application's updates as Settings shows them: the check and the install through the native
// updater, the last check's result (kept while the window lives), and the status line's text.

/** The outcome of the last check, or of a failed install. */
export type UpdateResult =
  | { kind: 'up_to_date'; current: string }
  | { kind: 'available'; current: string; version: string; notes: string }
  | { kind: 'unavailable' }
  | { kind: 'error'; message: string };

export interface UpdateState {
  result: UpdateResult | null;
  busy: boolean;
}

export interface UpdateDeps {
  desktop: boolean;
  invoke: (command: string, args?: Record<string, unknown>) => Promise<unknown>;
  /** The awaited yes/no question. */
  confirm: (text: string) => Promise<boolean> | boolean;
}

/** How much of the release notes the status line shows. */
export const NOTES_PREVIEW_CHARS = 160;

const DESKTOP_ONLY = 'Updates only apply inside the desktop app.';

export class Updates {
  private current: UpdateState = { result: null, busy: false };
  private readonly listeners = new Set<() => void>();

  constructor(private readonly deps: UpdateDeps) {}

  getState = (): UpdateState => this.current;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Asks the updater for a newer version; outside the desktop app the answer is "unavailable". */
  check = async (): Promise<void> => {
    if (this.current.busy) return;
    this.update({ busy: true });
    this.update({ result: await this.checkOnce(), busy: false });
  };

  /** Installs the available update once the user agrees; the app relaunches when it succeeds. */
  install = async (): Promise<void> => {
    const { result, busy } = this.current;
    if (busy || result?.kind !== 'available') return;
    const agreed = await this.deps.confirm(`Install Velloran v${result.version}? The app will relaunch. Your vault files stay on disk.`);
    if (!agreed) return;
    this.update({ busy: true });
    try {
      await this.installOnce();
    } catch (error) {
      this.update({ result: { kind: 'error', message: messageOf(error) } });
    } finally {
      this.update({ busy: false });
    }
  };

  private async checkOnce(): Promise<UpdateResult> {
    if (!this.deps.desktop) return { kind: 'unavailable' };
    try {
      return checkAnswer(await this.deps.invoke('update_check'));
    } catch (error) {
      return { kind: 'error', message: messageOf(error) };
    }
  }

  private async installOnce(): Promise<void> {
    if (!this.deps.desktop) throw DESKTOP_ONLY;
    await this.deps.invoke('update_install');
  }

  private update(patch: Partial<UpdateState>): void {
    this.current = { ...this.current, ...patch };
    for (const listener of [...this.listeners]) listener();
  }
}

/** The updater's answer to a check, read strictly: anything else is an error. */
function checkAnswer(answer: unknown): UpdateResult {
  const value = (answer ?? {}) as Record<string, unknown>;
  const current = typeof value.current === 'string' ? value.current : '';
  if (value.status === 'up_to_date') return { kind: 'up_to_date', current };
  if (value.status === 'available' && typeof value.version === 'string') {
    return { kind: 'available', current, version: value.version, notes: typeof value.notes === 'string' ? value.notes : '' };
  }
  return { kind: 'error', message: 'unexpected answer from the updater' };
}

function messageOf(error: unknown): string {
  if (typeof error === 'string') return error;
  return error instanceof Error ? error.message : String(error);
}

/** The status line under the update buttons, or null when there is nothing to say. */
export function updateStatusLine(result: UpdateResult | null, desktop: boolean): string | null {
  if (result === null) return desktop ? null : 'Update checks require the installed desktop app.';
  switch (result.kind) {
    case 'up_to_date':
      return `You're on the latest version (v${result.current}).`;
    case 'available': {
      const line = `Update available: v${result.version}`;
      return result.notes === '' ? line : `${line} — ${result.notes.slice(0, NOTES_PREVIEW_CHARS)}`;
    }
    case 'unavailable':
      return 'Update checks run in the desktop app.';
    case 'error':
      return `Update check failed: ${result.message}`;
  }
}
