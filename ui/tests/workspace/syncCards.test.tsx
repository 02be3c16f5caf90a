// @vitest-environment jsdom
import { afterEach, describe, expect, it } from 'vitest';
import { SyncActionsCard } from '../../src/workspace/sync/SyncActionsCard';
import { SyncStatusCard, type SyncStatusCardProps } from '../../src/workspace/sync/SyncStatusCard';
import { NOT_A_REPOSITORY, type VaultGitStatus } from '../../src/workspace/sync/syncPanel';
import { render } from '../editor/render';

let cleanup: (() => void) | null = null;
afterEach(() => cleanup?.());

const repo: VaultGitStatus = { ...NOT_A_REPOSITORY, isRepo: true, summary: 'main abc1234, 3 changed' };

function statusCard(props: Partial<SyncStatusCardProps>) {
  const view = render(<SyncStatusCard desktop vaultPath="/v" busy={false} status={repo} {...props} />);
  cleanup = view.unmount;
  return view.container;
}

const gridValues = (root: Element) => [...root.querySelectorAll('.syncGridItem')].map((item) => item.textContent);

describe('sync status card', () => {
  it.each<[string, Partial<SyncStatusCardProps>, string]>([
    ['browser mode', { desktop: false }, 'Git sync is available in the Velloran desktop app.'],
    ['no vault', { vaultPath: null }, 'Open a vault folder first.'],
    ['no status yet', { status: null }, 'Loading status…'],
    ['no status while an action runs', { status: null, busy: true }, 'Checking git…'],
    ['not a repository', { status: NOT_A_REPOSITORY }, 'This vault is not a git repository. Initialize or clone a GitHub repo to enable sync.'],
  ])('%s', (_name, props, text) => {
    expect(statusCard(props).querySelector('.modalText')?.textContent).toBe(text);
  });

  it('shows a detached head, no upstream, and changes without untracked files', () => {
    const root = statusCard({ status: { ...repo, changedCount: 3 } });
    expect(gridValues(root)).toEqual(['Branch—', 'Upstreamnot set', 'Ahead / behind↑0 · ↓0', 'Changes3']);
    expect(root.querySelector('.syncConflictBox')).toBeNull();
  });

  it('counts untracked files and lists the changed files and conflicts', () => {
    const status = { ...repo, branch: 'main', upstream: 'origin/main', ahead: 1, behind: 2, changedCount: 3, untrackedCount: 1, changedFiles: [' M Plan.md', '?? New.md'], conflicted: true };
    const root = statusCard({ status });
    expect(gridValues(root)).toEqual(['Branchmain', 'Upstreamorigin/main', 'Ahead / behind↑1 · ↓2', 'Changes3 (1 untracked)']);
    expect(root.querySelector('.syncConflictBox')?.getAttribute('role')).toBe('alert');
    expect([...root.querySelectorAll('.syncConflictBox li')].map((li) => li.textContent)).toEqual(['Unresolved merge']);
    expect([...root.querySelectorAll('.syncChangedFiles code')].map((c) => c.textContent)).toEqual([' M Plan.md', '?? New.md']);
  });
});

describe('sync actions card', () => {
  const noop = () => {};

  it('shows the hint without a log, and the log as a polite live region', () => {
    const view = render(<SyncActionsCard enabled busy={false} message="" log="" onMessage={noop} onRefresh={noop} onAction={noop} />);
    cleanup = view.unmount;
    expect(view.container.querySelector('.syncHint')?.textContent).toMatch(/^Sync runs pull → commit/);
    view.rerender(<SyncActionsCard enabled busy={false} message="" log={'pull: Already up to date.\ncommit: Nothing to commit.'} onMessage={noop} onRefresh={noop} onAction={noop} />);
    expect(view.container.querySelector('.syncLog')?.getAttribute('aria-live')).toBe('polite');
    expect(view.container.querySelector('.syncHint')).toBeNull();
  });

  it('disables every button and the field while busy, and the Sync button reads Working…', () => {
    const view = render(<SyncActionsCard enabled={false} busy message="m" log="" onMessage={noop} onRefresh={noop} onAction={noop} />);
    cleanup = view.unmount;
    const buttons = [...view.container.querySelectorAll('button')];
    expect(buttons.map((b) => `${b.textContent}${b.disabled ? ' (off)' : ''}`)).toEqual(['Refresh (off)', 'Pull (off)', 'Commit (off)', 'Push (off)', 'Working… (off)']);
    expect(view.container.querySelector('input')?.disabled).toBe(true);
    expect(view.container.querySelector('input')?.placeholder).toBe('Velloran vault sync …');
  });
});
