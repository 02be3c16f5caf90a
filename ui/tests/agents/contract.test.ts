import { describe, expect, it } from 'vitest';
import {
  CONTRACT_END,
  CONTRACT_START,
  contractSectionText,
  contractStatus,
  fallbackFile,
  managedSection,
  newRootFile,
  planContract,
  spliceSection,
  type ContractMode,
} from '../../src/workspace/agents';

const INPUTS = { vaultPath: 'C:\\Work\\My Notes\\', sourceRoot: null, version: '0.3.0' };
const SECTION = managedSection(INPUTS);
const OLD = `${CONTRACT_START}\nold words\n${CONTRACT_END}`;
const USER = '# My agents\n\nBe kind.\n\n';
const REVERSED = `intro\n${CONTRACT_END}\nmine\n${CONTRACT_START}\noutro\n`;

describe('the contract section', () => {
  it('is titled by the vault folder and names the source root and the version', () => {
    const lines = contractSectionText({ vaultPath: '/home/me/Work Notes/', sourceRoot: 'D:\\src\\app', version: '' }).split('\n');
    expect(lines).toHaveLength(41);
    expect(lines[0]).toBe('# Agent contract — Work Notes');
    expect(lines[13]).toBe('Attached source root (read-only via MCP): `D:/src/app`');
    expect(lines[40]).toBe('Generated/refreshed by Velloran unknown. Vault: `/home/me/Work Notes/`.');
    expect(contractSectionText({ vaultPath: '///', sourceRoot: null, version: '1' }).split('\n')[0]).toBe('# Agent contract — Vault');
    expect(contractSectionText(INPUTS).split('\n')[13]).toBe('No source root attached yet (optional in Velloran).');
  });

  it('a new root file has the frontmatter, the section between markers and a final line feed', () => {
    const text = newRootFile(INPUTS);
    expect(text.startsWith('---\nid: velloran-vault-agent-contract\ntitle: Agent contract — My Notes\ntype: agent\nstatus: active\ntags:\n  - agents\n  - mcp\n  - velloran\n---\n\n')).toBe(true);
    expect(text.endsWith(`${CONTRACT_END}\n`)).toBe(true);
    expect(fallbackFile(INPUTS)).toBe(`${SECTION}\n`);
  });

  it('the splice keeps every byte outside the markers and refuses reversed or missing markers', () => {
    expect(spliceSection(`a\r\n${OLD}\n\tz`, SECTION)).toBe(`a\r\n${SECTION}\n\tz`);
    expect(spliceSection(REVERSED, SECTION)).toBeNull();
    expect(spliceSection(`only ${CONTRACT_START}`, SECTION)).toBeNull();
  });
});

describe('contract status', () => {
  const rows: [string | null, string | null, string, string | null, string][] = [
    [null, null, 'missing', null, 'Missing — create vault AGENTS.md'],
    [OLD, 'x', 'root_managed_and_fallback', 'AGENTS.md', 'Root AGENTS.md (Velloran-managed) · fallback also present'],
    [OLD, null, 'root_managed', 'AGENTS.md', 'Root AGENTS.md (Velloran-managed)'],
    [USER, OLD, 'root_foreign_and_fallback', '.velloran/AGENTS.md', 'Root AGENTS.md (yours) · Velloran contract in .velloran/AGENTS.md'],
    [USER, 'plain', 'root_foreign_and_fallback', 'AGENTS.md', 'Root AGENTS.md (yours) · fallback present'],
    [USER, null, 'root_foreign', 'AGENTS.md', 'Root AGENTS.md exists (not Velloran-managed) — will use .velloran/AGENTS.md'],
    [null, OLD, 'fallback_only', '.velloran/AGENTS.md', 'Velloran contract in .velloran/AGENTS.md'],
    [null, 'plain', 'fallback_only', '.velloran/AGENTS.md', '.velloran/AGENTS.md present'],
  ];
  it.each(rows)('root %j and fallback %j read as %s', (root, fallback, kind, preferredPath, label) => {
    const status = contractStatus({ root, fallback });
    expect(status).toMatchObject({ kind, preferredPath, label });
    expect(status).toMatchObject({
      rootHasFile: root !== null,
      rootManaged: root === OLD,
      fallbackHasFile: fallback !== null,
      fallbackManaged: fallback === OLD,
    });
  });

  it('markers in either order make a file managed', () => {
    expect(contractStatus({ root: REVERSED, fallback: null }).kind).toBe('root_managed');
  });
});

describe('contract plans', () => {
  const root = newRootFile(INPUTS);
  const fallback = fallbackFile(INPUTS);
  const cases: [ContractMode, string | null, string | null, string, string, string, string][] = [
    ['ensure', null, null, 'AGENTS.md', root, 'create_root', 'Created vault-root AGENTS.md'],
    ['ensure', `pre\n${OLD}\npost`, null, 'AGENTS.md', `pre\n${SECTION}\npost`, 'refresh_root', 'Refreshed Velloran section in AGENTS.md'],
    ['ensure', USER, `x${OLD}y`, '.velloran/AGENTS.md', `x${SECTION}y`, 'refresh_fallback', 'Refreshed Velloran section in .velloran/AGENTS.md (root AGENTS.md left unchanged)'],
    ['ensure', USER, 'stale', '.velloran/AGENTS.md', fallback, 'create_fallback', 'Root AGENTS.md left unchanged; wrote Velloran contract to .velloran/AGENTS.md'],
    ['ensure', USER, null, '.velloran/AGENTS.md', fallback, 'create_fallback', 'Root AGENTS.md left unchanged; wrote Velloran contract to .velloran/AGENTS.md'],
    ['ensure', null, `x${OLD}y`, '.velloran/AGENTS.md', `x${SECTION}y`, 'refresh_fallback', 'Refreshed Velloran section in .velloran/AGENTS.md'],
    ['ensure', null, 'plain', '.velloran/AGENTS.md', fallback, 'refresh_fallback', 'Updated .velloran/AGENTS.md'],
    ['ensure', REVERSED, null, '.velloran/AGENTS.md', fallback, 'create_fallback', 'Root AGENTS.md left unchanged; wrote Velloran contract to .velloran/AGENTS.md'],
    ['merge_into_root', null, OLD, 'AGENTS.md', root, 'create_root', 'Created vault-root AGENTS.md'],
    ['merge_into_root', `pre\n${OLD}`, null, 'AGENTS.md', `pre\n${SECTION}`, 'refresh_root', 'Refreshed Velloran section in AGENTS.md'],
    ['merge_into_root', USER, fallback, 'AGENTS.md', `# My agents\n\nBe kind.\n\n${SECTION}\n`, 'append_root', 'Appended Velloran section to existing AGENTS.md'],
    ['merge_into_root', REVERSED, null, '.velloran/AGENTS.md', fallback, 'create_fallback', 'Root AGENTS.md left unchanged; wrote Velloran contract to .velloran/AGENTS.md'],
  ];
  it.each(cases)('%s with root %j and fallback %j writes %s', (mode, rootText, fallbackText, path, content, action, message) => {
    expect(planContract(mode, { root: rootText, fallback: fallbackText }, INPUTS)).toEqual({ path, content, action, message });
  });
});
