import { describe, expect, it } from 'vitest';
import { CONTRACT_END, CONTRACT_START, PLACEHOLDER_SCRIPT_PATH } from '../../src/workspace/agents';
import { FakeCore, harness, openedVault, settle } from '../workspace/fakes';

const VAULT = '/home/me/Notes';

/** A fake core that also reads notes back, as the contract needs. */
function coreWith(files: Record<string, string> = {}): FakeCore {
  const core = new FakeCore(files);
  const answer = core.invoke;
  core.invoke = async (command, args = {}) => {
    if (command !== 'read_note') return answer(command, args);
    core.calls.push({ command, args });
    const text = core.files.get(args.path as string);
    if (text === undefined) throw 'No such file or directory';
    return text;
  };
  return core;
}

describe('contract actions in the workspace', () => {
  it('an empty vault gets a root AGENTS.md that shows as a note and as the managed status', async () => {
    const core = coreWith();
    const { store, clock } = await openedVault(core, VAULT);
    expect(store.agents.getState().status?.kind).toBe('missing');
    const running = store.ensureAgentContract();
    expect(store.agents.getState().busy).toBe(true);
    await running;
    expect(store.agents.getState().busy).toBe(false);
    expect(core.files.get('AGENTS.md')).toMatch(/^---\nid: velloran-vault-agent-contract\ntitle: Agent contract — Notes\n/);
    expect(store.getState().notes.map((note) => note.path)).toContain('AGENTS.md');
    expect(store.agents.getState()).toMatchObject({
      status: { kind: 'root_managed' },
      settingsNotice: 'Created vault-root AGENTS.md',
      wizardNotice: 'Created vault-root AGENTS.md',
    });
    await clock.advance(3999);
    expect(store.agents.getState().settingsNotice).toBe('Created vault-root AGENTS.md');
    await clock.advance(1);
    expect(store.agents.getState()).toMatchObject({ settingsNotice: '', wizardNotice: '' });
  });

  it('a user root file stays untouched: the fallback is written, refreshed, then merge appends to the root', async () => {
    const core = coreWith({ 'AGENTS.md': '# Mine\n\n\n' });
    const { store } = await openedVault(core, VAULT);
    await store.ensureAgentContract();
    expect(core.files.get('AGENTS.md')).toBe('# Mine\n\n\n');
    expect(core.files.get('.velloran/AGENTS.md')?.startsWith(CONTRACT_START)).toBe(true);
    expect(store.agents.getState().status?.kind).toBe('root_foreign_and_fallback');
    core.files.set('.velloran/AGENTS.md', `kept\n${CONTRACT_START}\nold\n${CONTRACT_END}\nkept too\n`);
    await store.ensureAgentContract();
    expect(core.files.get('.velloran/AGENTS.md')).toMatch(/^kept\n<!-- velloran-agent-contract:start -->\n# Agent contract — Notes\n[^]*\nkept too\n$/);
    expect(store.agents.getState().settingsNotice).toBe('Refreshed Velloran section in .velloran/AGENTS.md (root AGENTS.md left unchanged)');
    await store.mergeAgentContract();
    expect(core.files.get('AGENTS.md')).toMatch(/^# Mine\n\n<!-- velloran-agent-contract:start -->\n[^]*<!-- velloran-agent-contract:end -->\n$/);
    expect(store.agents.getState()).toMatchObject({ settingsNotice: 'Appended Velloran section to existing AGENTS.md', status: { kind: 'root_managed_and_fallback' } });
  });

  it('a contract file changed outside the app is seen when the vault reports the change', async () => {
    const core = coreWith();
    const { store } = await openedVault(core, VAULT);
    expect(store.agents.getState().status?.kind).toBe('missing');
    core.files.set('AGENTS.md', '# Mine\n');
    core.emitChange();
    await settle();
    expect(store.agents.getState().status?.kind).toBe('root_foreign');
  });

  it('a failed write shows the failure, logs it and clears the busy flag', async () => {
    const core = coreWith();
    const { store, logs, clock } = await openedVault(core, VAULT);
    core.fail.set('write_note', 'Permission denied');
    await store.ensureAgentContract();
    expect(logs).toContain('Agent contract failed');
    expect(store.agents.getState()).toMatchObject({ busy: false, settingsNotice: 'Permission denied', wizardNotice: 'Permission denied' });
    await clock.advance(4000);
    expect(store.agents.getState().settingsNotice).toBe('');
  });

  it('a failed reload after writing the root is logged and the action still succeeds', async () => {
    const core = coreWith();
    const { store, logs } = await openedVault(core, VAULT);
    core.fail.set('list_notes', 'gone');
    await store.ensureAgentContract();
    expect(logs).toContain('Failed to reload notes after agent contract write');
    expect(store.agents.getState().settingsNotice).toBe('Created vault-root AGENTS.md');
  });

  it('without a vault the wizard opens and both notices ask for one for 2.5 s', async () => {
    const desktop = harness({ desktop: true, core: coreWith() });
    await desktop.store.start();
    await settle();
    desktop.store.setSetupOpen(false);
    await desktop.store.ensureAgentContract();
    expect(desktop.store.getState().dialogs.setup).toBe(true);
    expect(desktop.store.agents.getState().wizardNotice).toBe('Open a vault first');
    await desktop.clock.advance(2500);
    expect(desktop.store.agents.getState().wizardNotice).toBe('');
  });
});

describe('copying the MCP configuration', () => {
  it('copies the configuration of the open vault and says so', async () => {
    const core = coreWith();
    const { store, ui, clock } = await openedVault(core, VAULT);
    await store.copyMcpConfig();
    const config = JSON.parse(ui.clipboard ?? '');
    expect(config.mcpServers['velloran-notes']).toEqual({
      command: 'node',
      args: ['/opt/velloran/velloran-mcp.mjs'],
      env: { VELLORAN_VAULT_DIR: VAULT, VELLORAN_PROJECT_DIR: '/opt' },
    });
    expect(store.agents.getState().settingsNotice).toBe('MCP config copied');
    await clock.advance(2500);
    expect(store.agents.getState().settingsNotice).toBe('');
  });

  it('with no script found the placeholder is copied and the notice asks to fill it', async () => {
    const core = coreWith();
    const answer = core.invoke;
    core.invoke = async (command, args) =>
      command === 'resolve_mcp_paths' ? { scriptPath: null, projectDir: null, nodeCommand: 'node' } : answer(command, args);
    const { store, ui } = await openedVault(core, VAULT);
    await store.copyMcpConfig();
    expect(JSON.parse(ui.clipboard ?? '').mcpServers['velloran-notes'].args).toEqual([PLACEHOLDER_SCRIPT_PATH]);
    expect(store.agents.getState().settingsNotice).toBe('Copied (fill script path)');
    expect(store.agents.summary()).toBe(`Vault ready · MCP command = node ${PLACEHOLDER_SCRIPT_PATH}`);
  });

  it('a refused clipboard is logged and shown', async () => {
    const { store, ui, logs } = await openedVault(coreWith(), VAULT);
    ui.clipboardFails = true;
    await store.copyMcpConfig();
    expect(logs).toContain('Failed to copy MCP config');
    expect(store.agents.getState().settingsNotice).toBe('Clipboard blocked');
  });

  it('the summary counts notes and names the attached repo', async () => {
    const { store } = await openedVault(coreWith({ 'a.md': 'a', 'b.md': 'b' }), VAULT);
    expect(store.agents.summary()).toBe('Vault ready · 2 notes · MCP command = node /opt/velloran/velloran-mcp.mjs');
    store.setGraphCounts(10, 12345);
    expect(store.agents.summary()).toMatch(/^Graph ready · 12[,.\u00a0\u202f]?345 nodes · MCP command = /);
  });
});
