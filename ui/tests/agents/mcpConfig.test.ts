import { describe, expect, it } from 'vitest';
import { buildMcpConfig, mcpServerName, normaliseMcpPath, PLACEHOLDER_SCRIPT_PATH } from '../../src/workspace/agents';

describe('MCP configuration', () => {
  it.each([
    ['\\\\?\\C:\\Work\\My Notes\\', 'C:/Work/My Notes'],
    ['\\\\?\\unc\\server\\share\\vault', '//server/share/vault'],
    ['//?/D:/notes//', 'D:/notes'],
    ['/home/me/notes/', '/home/me/notes'],
    ['/', ''],
  ])('normalises %j to %j', (path, expected) => {
    expect(normaliseMcpPath(path)).toBe(expected);
  });

  it.each([
    ['C:/Work/My Notes', 'velloran-my-notes'],
    ['/home/me/--Ünïcode Vault!!', 'velloran-n-code-vault'],
    ['/home/me/***', 'velloran'],
    ['', 'velloran-vault'],
    [`/v/${'a'.repeat(50)}`, `velloran-${'a'.repeat(40)}`],
  ])('the server for %j is named %j', (vault, name) => {
    expect(mcpServerName(vault)).toBe(name);
  });

  it('writes keys in order with two-space indentation and a final line feed', () => {
    const config = buildMcpConfig({
      vaultPath: '\\\\?\\C:\\Work\\My Notes\\',
      scriptPath: '/opt/velloran/scripts/velloran-mcp.mjs',
      projectDir: '/src/app/',
      nodeCommand: '  /usr/bin/node ',
    });
    expect(config.json).toBe(
      '{\n  "mcpServers": {\n    "velloran-my-notes": {\n      "command": "/usr/bin/node",\n      "args": [\n' +
        '        "/opt/velloran/scripts/velloran-mcp.mjs"\n      ],\n      "env": {\n' +
        '        "VELLORAN_VAULT_DIR": "C:/Work/My Notes",\n        "VELLORAN_PROJECT_DIR": "/src/app"\n      }\n    }\n  }\n}\n',
    );
    expect(config.commandPreview).toBe('/usr/bin/node /opt/velloran/scripts/velloran-mcp.mjs');
    expect(config.missingScript).toBe(false);
  });

  it('without a script the argument is the placeholder, and without a project the variable is left out', () => {
    const config = buildMcpConfig({ vaultPath: '/v', scriptPath: null, projectDir: null, nodeCommand: ' ' });
    const parsed = JSON.parse(config.json);
    expect(parsed.mcpServers['velloran-v']).toEqual({ command: 'node', args: [PLACEHOLDER_SCRIPT_PATH], env: { VELLORAN_VAULT_DIR: '/v' } });
    expect(config.commandPreview).toBe(`node ${PLACEHOLDER_SCRIPT_PATH}`);
    expect(config.missingScript).toBe(true);
  });
});
