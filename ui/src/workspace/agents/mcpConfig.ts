// The MCP configuration an agent host is given: the server's command, its script and the
// vault (and project) it serves, with paths in the form every host reads.

export const PLACEHOLDER_SCRIPT_PATH = 'path/to/velloran/scripts/velloran-mcp.mjs';

export interface McpConfigInputs {
  vaultPath: string;
  /** The resolved script, or null when none was found. */
  scriptPath: string | null;
  /** The attached source root, else the resolved project folder, else null. */
  projectDir: string | null;
  nodeCommand: string;
}

export interface McpConfig {
  json: string;
  commandPreview: string;
  missingScript: boolean;
}

/**
 * A path with extended-length prefixes removed, "/" separators and no trailing "/".
 * The prefixes are Windows forms; they are handled here because a copied configuration
 * may name a vault on another machine's share.
 */
export function normaliseMcpPath(path: string): string {
  return path
    .replace(/^\\\\\?\\UNC\\/i, '//')
    .replace(/^\\\\\?\\/, '')
    .replace(/^\/\/\?\//, '')
    .replace(/\\/g, '/')
    .replace(/\/+$/, '');
}

/** "velloran-" and the vault folder's name in lower-case letters, digits and dashes. */
export function mcpServerName(normalisedVault: string): string {
  const segments = normalisedVault.split('/').filter((segment) => segment !== '');
  const name = (segments[segments.length - 1] ?? 'vault')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-/, '')
    .replace(/-$/, '')
    .slice(0, 40);
  return name === '' ? 'velloran' : `velloran-${name}`;
}

/** The configuration's JSON text (keys in order, two-space indentation, final LF) and preview. */
export function buildMcpConfig(inputs: McpConfigInputs): McpConfig {
  const vault = normaliseMcpPath(inputs.vaultPath);
  const script = inputs.scriptPath ? normaliseMcpPath(inputs.scriptPath) : null;
  const project = inputs.projectDir ? normaliseMcpPath(inputs.projectDir) : null;
  const command = inputs.nodeCommand.trim() || 'node';
  const argument = script ?? PLACEHOLDER_SCRIPT_PATH;
  const env: Record<string, string> = { VELLORAN_VAULT_DIR: vault };
  if (project) env.VELLORAN_PROJECT_DIR = project;
  const config = { mcpServers: { [mcpServerName(vault)]: { command, args: [argument], env } } };
  return { json: `${JSON.stringify(config, null, 2)}\n`, commandPreview: `${command} ${argument}`, missingScript: script === null };
}
