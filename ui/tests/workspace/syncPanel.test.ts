import { describe, expect, it } from 'vitest';
import { commitMessage, NOT_A_REPOSITORY, SyncPanel, type SyncAction, type VaultGitStatus } from '../../src/workspace/sync/syncPanel';

const VAULT = '/home/me/Notes';

function status(patch: Partial<VaultGitStatus> = {}): VaultGitStatus {
  return { ...NOT_A_REPOSITORY, isRepo: true, summary: 'main abc1234, clean · ↑0 ↓0', branch: 'main', upstream: 'origin/main', ...patch };
}

/** A core answering the git commands from a script: each command's answer or error text. */
function fakeCore(answers: Record<string, unknown | { error: string }>) {
  const calls: { command: string; args: Record<string, unknown> }[] = [];
  const order: string[] = [];
  const invoke = async (command: string, args: Record<string, unknown> = {}) => {
    calls.push({ command, args });
    order.push(command);
    const answer = answers[command];
    if (answer && typeof answer === 'object' && 'error' in answer) throw (answer as { error: string }).error;
    return answer;
  };
  return { invoke, calls, order };
}

function panel(answers: Record<string, unknown>, options: { desktop?: boolean; vault?: string | null } = {}) {
  const core = fakeCore(answers);
  const sync = new SyncPanel({
    desktop: options.desktop ?? true,
    vault: () => (options.vault === undefined ? VAULT : options.vault),
    invoke: core.invoke,
    flushSaves: async () => void core.order.push('flush'),
    refreshListing: async () => void core.order.push('listing'),
  });
  return { sync, core };
}

describe('sync panel', () => {
  it.each([
    ['', null],
    ['   ', null],
    ['  Fix links  ', 'Fix links'],
  ])('the commit message %j is sent as %j', async (field, sent) => {
    expect(commitMessage(field)).toBe(sent);
    for (const action of ['commit', 'sync'] as const) {
      const { sync, core } = panel({ [`vault_git_${action}`]: { ok: true, action, message: 'done', status: status() } });
      sync.setMessage(field);
      await sync.run(action);
      expect(core.calls.at(-1)).toEqual({ command: `vault_git_${action}`, args: { vault: VAULT, message: sent } });
      expect(sync.getState().message).toBe(field);
    }
  });

  it('pull and push send no message', async () => {
    const { sync, core } = panel({
      vault_git_pull: { ok: true, action: 'pull', message: 'Already up to date.', status: status() },
      vault_git_push: { ok: true, action: 'push', message: 'Push complete.', status: status() },
    });
    sync.setMessage('words');
    await sync.run('pull');
    await sync.run('push');
    expect(core.calls.map((c) => c.args)).toEqual([{ vault: VAULT }, { vault: VAULT }]);
  });

  it('an answer with ok false sets its status and message and lists nothing again', async () => {
    const conflicted = status({ conflicted: true, conflictFiles: ['Plan.md'], summary: 'Conflicts in 1 file(s)' });
    const { sync, core } = panel({
      vault_git_pull: { ok: false, action: 'pull', message: 'Pull completed with conflicts. Resolve them before committing.', status: conflicted },
    });
    await sync.run('pull');
    expect(sync.getState()).toMatchObject({ busy: false, status: conflicted, log: 'Pull completed with conflicts. Resolve them before committing.' });
    expect(core.order).toEqual(['flush', 'vault_git_pull']);
  });

  it.each<[SyncAction, string[]]>([
    ['pull', ['flush', 'vault_git_pull', 'listing']],
    ['sync', ['flush', 'vault_git_sync', 'listing']],
    ['commit', ['flush', 'vault_git_commit']],
    ['push', ['vault_git_push']],
  ])('a successful %s: waiting edits written first, the listing refreshed after pull and sync only', async (action, order) => {
    const { sync, core } = panel({ [`vault_git_${action}`]: { ok: true, action, message: 'ok', status: status() } });
    await sync.run(action);
    expect(core.order).toEqual(order);
  });

  it('a failed call shows its error and reads the status again', async () => {
    const { sync, core } = panel({ vault_git_commit: { error: 'fatal: unable to write new index file' }, vault_git_status: status({ changedCount: 2 }) });
    await sync.run('commit');
    expect(core.order).toEqual(['flush', 'vault_git_commit', 'vault_git_status']);
    expect(sync.getState()).toMatchObject({ busy: false, log: 'fatal: unable to write new index file', status: status({ changedCount: 2 }) });
  });

  it('is busy while an action runs, and runs one action at a time', async () => {
    let answer: (value: unknown) => void = () => {};
    const held = new Promise((resolve) => (answer = resolve));
    const { sync, core } = panel({ vault_git_sync: held });
    const running = sync.run('sync');
    await Promise.resolve();
    expect(sync.getState()).toMatchObject({ busy: true, log: '' });
    await sync.run('push');
    answer({ ok: true, action: 'sync', message: 'pull: ok', status: status() });
    await running;
    expect(sync.getState().busy).toBe(false);
    expect(core.calls.map((c) => c.command)).toEqual(['vault_git_sync']);
  });

  it('opening clears the log and reads the status; a folder outside any repository reads as not a repository', async () => {
    const { sync } = panel({ vault_git_status: { error: 'fatal: not a git repository (or any of the parent directories): .git' } });
    await sync.opened();
    expect(sync.getState().status).toEqual(NOT_A_REPOSITORY);
    expect(sync.getState().log).toBe('fatal: not a git repository (or any of the parent directories): .git');
  });

  it('without a vault, or in the browser, has no status and calls nothing', async () => {
    for (const options of [{ vault: null }, { desktop: false }]) {
      const { sync, core } = panel({}, options);
      await sync.opened();
      await sync.run('sync');
      expect(sync.getState().status).toBeNull();
      expect(core.calls).toEqual([]);
      expect(sync.available()).toBe(false);
    }
  });
});
