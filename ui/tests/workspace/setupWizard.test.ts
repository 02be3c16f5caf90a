import { describe, expect, it } from 'vitest';
import { contractStatus } from '../../src/workspace/agents';
import { COPIED_MS, COPY_BLOCKED, doneSummary, indexStatusText } from '../../src/workspace/setup/setupWizard';
import { STORAGE_KEYS } from '../../src/workspace/webStorage';
import { FakeCore, harness, openedVault, settle } from './fakes';

const statusReads = (core: FakeCore) => core.calls.filter((call) => call.command === 'read_note').length;

describe('setup wizard navigation', () => {
  it('without a vault the wizard stays on its first step, with Back and Continue both unable to move', async () => {
    const { store } = harness();
    await store.start();
    const wizard = store.setupWizard;
    expect(store.getState().dialogs.setup).toBe(true);
    expect(wizard.canContinue()).toBe(false);
    wizard.next();
    wizard.back();
    expect(wizard.getState().step).toBe(0);
  });

  it('with a vault Continue walks to the last step and no further; Back returns one step at a time', async () => {
    const { store } = await openedVault(new FakeCore({ 'Home.md': '# Home\n' }));
    store.setSetupOpen(true);
    const wizard = store.setupWizard;
    const visited = [wizard.getState().step];
    while (wizard.canContinue()) {
      wizard.next();
      visited.push(wizard.getState().step);
    }
    expect(visited).toEqual([0, 1, 2, 3, 4, 5]);
    wizard.next();
    expect(wizard.getState().step).toBe(5);
    wizard.back();
    wizard.back();
    expect(wizard.getState().step).toBe(3);
  });

  it('entering the agents step reads the contract files again, in either direction', async () => {
    const core = new FakeCore({ 'Home.md': '# Home\n' });
    const { store } = await openedVault(core);
    store.setSetupOpen(true);
    const wizard = store.setupWizard;
    wizard.next();
    wizard.next();
    const before = statusReads(core);
    core.files.set('AGENTS.md', '# Ours\n');
    wizard.next();
    await settle();
    expect(statusReads(core)).toBe(before + 2);
    expect(store.agents.getState().status?.kind).toBe('root_foreign');
    wizard.next();
    wizard.back();
    await settle();
    expect(statusReads(core)).toBe(before + 4);
  });

  it('every opening starts again at the first step, and a contract action without a vault keeps the open step', async () => {
    const { store } = await openedVault(new FakeCore({ 'Home.md': '# Home\n' }));
    store.setSetupOpen(true);
    store.setupWizard.next();
    store.setupWizard.next();
    void store.copyMcpConfig(); // with a vault: no reopening
    expect(store.setupWizard.getState().step).toBe(2);
    store.setSetupOpen(false);
    store.setSetupOpen(true);
    expect(store.setupWizard.getState().step).toBe(0);
  });

  it('Finish, like every close, sets the first-run flag', async () => {
    const { store, storage } = await openedVault(new FakeCore({ 'Home.md': '# Home\n' }));
    expect(storage.getItem(STORAGE_KEYS.setupCompleted)).toBeNull();
    store.setSetupOpen(true);
    while (store.setupWizard.canContinue()) store.setupWizard.next();
    store.setSetupOpen(false);
    expect(storage.getItem(STORAGE_KEYS.setupCompleted)).toBe('1');
  });
});

describe('the wizard copy of the MCP configuration', () => {
  it('copies the configuration and reads "Copied" for two seconds', async () => {
    const { store, ui, clock } = await openedVault(new FakeCore({ 'Home.md': '# Home\n' }));
    await store.setupWizard.copyMcpJson();
    expect(ui.clipboard).toBe(store.agents.mcpConfig()?.json);
    expect(store.setupWizard.getState()).toMatchObject({ copied: true, copyError: '' });
    await clock.advance(COPIED_MS - 1);
    expect(store.setupWizard.getState().copied).toBe(true);
    await clock.advance(1);
    expect(store.setupWizard.getState().copied).toBe(false);
  });

  it('a refused clipboard is logged and said until a copy succeeds', async () => {
    const { store, ui, clock, logs } = await openedVault(new FakeCore({ 'Home.md': '# Home\n' }));
    ui.clipboardFails = true;
    await store.setupWizard.copyMcpJson();
    expect(logs).toContain('Failed to copy MCP config');
    expect(store.setupWizard.getState()).toMatchObject({ copied: false, copyError: COPY_BLOCKED });
    await clock.advance(10_000);
    expect(store.setupWizard.getState().copyError).toBe(COPY_BLOCKED);
    ui.clipboardFails = false;
    await store.setupWizard.copyMcpJson();
    expect(store.setupWizard.getState()).toMatchObject({ copied: true, copyError: '' });
  });

  it('closing the wizard stops the "Copied" timer', async () => {
    const { store, clock } = await openedVault(new FakeCore({ 'Home.md': '# Home\n' }));
    store.setSetupOpen(true);
    await store.setupWizard.copyMcpJson();
    store.setSetupOpen(false);
    expect(store.setupWizard.getState().copied).toBe(false);
    let changes = 0;
    store.setupWizard.subscribe(() => (changes += 1));
    await clock.advance(COPIED_MS);
    expect(changes).toBe(0);
  });
});

describe('the wizard status lines', () => {
  it.each([
    [{ notes: 0, sourceAttached: false, graphNodes: 0 }, '0 notes'],
    [{ notes: 12, sourceAttached: true, graphNodes: 0 }, '12 notes · repo attached'],
    [{ notes: 1204, sourceAttached: false, graphNodes: 35012 }, '1,204 notes · 35,012 graph nodes'],
    [{ notes: 3, sourceAttached: true, graphNodes: 9 }, '3 notes · repo attached · 9 graph nodes'],
  ])('index counts %o read "%s"', (counts, text) => {
    expect(indexStatusText({ ...counts, locale: 'en-US' })).toBe(text);
  });

  it.each([
    ['no vault', null, null, 'Open a vault to continue.'],
    ['no contract', 'Vault ready', contractStatus({ root: null, fallback: null }), 'Vault ready'],
    ['a user root file', 'Vault ready', contractStatus({ root: '# Mine\n', fallback: null }), 'Vault ready'],
    ['a managed root', 'Vault ready', contractStatus({ root: '<!-- velloran-agent-contract:start -->\n<!-- velloran-agent-contract:end -->', fallback: null }), 'Vault ready · contract AGENTS.md'],
    [
      'a managed fallback',
      'Vault ready',
      contractStatus({ root: '# Mine\n', fallback: '<!-- velloran-agent-contract:start -->\n<!-- velloran-agent-contract:end -->\n' }),
      'Vault ready · contract .velloran/AGENTS.md',
    ],
  ])('the last step with %s reads its summary and contract', (_, summary, status, text) => {
    expect(doneSummary(summary, status)).toBe(text);
  });
});
