import { describe, expect, it } from 'vitest';
import { NOTES_PREVIEW_CHARS, updateStatusLine, Updates, type UpdateResult } from '../../src/workspace/updates';

/** An updater whose commands answer from a table; each call is recorded. */
function updater(options: { desktop?: boolean; answers?: Record<string, () => Promise<unknown>>; confirm?: boolean } = {}) {
  const calls: string[] = [];
  const questions: string[] = [];
  const updates = new Updates({
    desktop: options.desktop ?? true,
    invoke: async (command) => {
      calls.push(command);
      const answer = options.answers?.[command];
      if (!answer) throw `no command ${command}`;
      return answer();
    },
    confirm: async (text) => {
      questions.push(text);
      return options.confirm ?? true;
    },
  });
  return { updates, calls, questions };
}

describe('update check and install', () => {
  it.each<[string, () => Promise<unknown>, UpdateResult]>([
    ['up to date', async () => ({ status: 'up_to_date', current: '0.3.0' }), { kind: 'up_to_date', current: '0.3.0' }],
    ['available', async () => ({ status: 'available', current: '0.3.0', version: '0.4.0', notes: 'Faster.' }), { kind: 'available', current: '0.3.0', version: '0.4.0', notes: 'Faster.' }],
    ['a failure', () => Promise.reject('feed unreachable'), { kind: 'error', message: 'feed unreachable' }],
    ['an answer of another shape', async () => ({ status: 'maybe' }), { kind: 'error', message: 'unexpected answer from the updater' }],
  ])('a check stores %s and clears the busy flag', async (_, answer, expected) => {
    const { updates } = updater({ answers: { update_check: answer } });
    const checking = updates.check();
    expect(updates.getState().busy).toBe(true);
    await checking;
    expect(updates.getState()).toEqual({ result: expected, busy: false });
  });

  it('in browser mode the check answers "unavailable" without calling the core', async () => {
    const { updates, calls } = updater({ desktop: false });
    await updates.check();
    expect(updates.getState().result).toEqual({ kind: 'unavailable' });
    expect(calls).toEqual([]);
  });

  it('installs after a yes; a failed install becomes the stored error', async () => {
    const { updates, calls, questions } = updater({
      answers: {
        update_check: async () => ({ status: 'available', current: '0.3.0', version: '0.4.0', notes: '' }),
        update_install: () => Promise.reject('No update available.'),
      },
    });
    await updates.check();
    await updates.install();
    expect(questions).toEqual(['Install Velloran v0.4.0? The app will relaunch. Your vault files stay on disk.']);
    expect(calls).toEqual(['update_check', 'update_install']);
    expect(updates.getState()).toEqual({ result: { kind: 'error', message: 'No update available.' }, busy: false });
  });

  it('a no to the question installs nothing, and without an available update nothing is asked', async () => {
    const { updates, calls, questions } = updater({
      confirm: false,
      answers: { update_check: async () => ({ status: 'available', current: '0.3.0', version: '0.4.0', notes: '' }) },
    });
    await updates.install();
    expect(questions).toEqual([]);
    await updates.check();
    await updates.install();
    expect(calls).toEqual(['update_check']);
    expect(updates.getState().result?.kind).toBe('available');
  });
});

describe('update status line', () => {
  it.each<[UpdateResult | null, boolean, string | null]>([
    [null, true, null],
    [null, false, 'Update checks require the installed desktop app.'],
    [{ kind: 'up_to_date', current: '0.3.0' }, true, "You're on the latest version (v0.3.0)."],
    [{ kind: 'available', current: '0.3.0', version: '0.4.0', notes: '' }, true, 'Update available: v0.4.0'],
    [{ kind: 'available', current: '0.3.0', version: '0.4.0', notes: 'Faster graph.' }, true, 'Update available: v0.4.0 — Faster graph.'],
    [{ kind: 'unavailable' }, false, 'Update checks run in the desktop app.'],
    [{ kind: 'error', message: 'feed unreachable' }, true, 'Update check failed: feed unreachable'],
  ])('%j (desktop %s) → %j', (result, desktop, line) => {
    expect(updateStatusLine(result, desktop)).toBe(line);
  });

  it('release notes are cut at 160 characters after the dash', () => {
    const notes = 'x'.repeat(159) + 'yz' + 'tail';
    const line = updateStatusLine({ kind: 'available', current: '0.3.0', version: '0.4.0', notes }, true);
    expect(NOTES_PREVIEW_CHARS).toBe(160);
    expect(line).toBe(`Update available: v0.4.0 — ${'x'.repeat(159)}y`);
  });
});
