// The agent contract: the managed section that tells coding agents the rules of this vault,
// the two files it lives in, and the splice that replaces it inside a file the user also edits.

export const ROOT_CONTRACT_PATH = 'AGENTS.md';
export const FALLBACK_CONTRACT_PATH = '.velloran/AGENTS.md';
export const CONTRACT_START = '<!-- velloran-agent-contract:start -->';
export const CONTRACT_END = '<!-- velloran-agent-contract:end -->';

/** What the section is written from. */
export interface ContractInputs {
  vaultPath: string;
  sourceRoot: string | null;
  /** The application's version text; "unknown" when empty. */
  version: string;
}

const slashes = (path: string): string => path.replace(/\\/g, '/');

/** The vault folder's name: the last non-empty segment of its path, "Vault" when there is none. */
export function contractTitle(vaultPath: string): string {
  const segments = slashes(vaultPath).replace(/\/+$/, '').split('/').filter((segment) => segment !== '');
  return (segments[segments.length - 1] ?? 'Vault').trim();
}

/** The section's text, without the markers. */
export function contractSectionText({ vaultPath, sourceRoot, version }: ContractInputs): string {
  const sourceLine = sourceRoot
    ? `Attached source root (read-only via MCP): \`${slashes(sourceRoot)}\``
    : 'No source root attached yet (optional in Velloran).';
  return [
    `# Agent contract — ${contractTitle(vaultPath)}`,
    '',
    'This file tells AI agents how to work with **this Velloran vault** (notes + graph) through **Velloran MCP**.',
    '',
    '## What this is',
    '',
    '| Piece | Role |',
    '| --- | --- |',
    '| **This vault** | Markdown notes on disk — intent, decisions, project knowledge |',
    '| **Source root** | Optional attached repo — **read-only** through MCP |',
    '| **Graph** | `.velloran/graph.json` relationships (notes + optional code) |',
    '| **MCP** | Host agent tools (Hermes, Cursor, Codex, Claude Desktop, …) |',
    '',
    sourceLine,
    '',
    '## Hard rules',
    '',
    '- Write **vault notes only** through MCP — never mutate the attached source root via this surface',
    '- Soft delete moves notes to `.velloran/trash/` — not hard delete',
    '- One vault per MCP process (`VELLORAN_VAULT_DIR`)',
    '- Stay inside the vault (path containment); escapes must fail',
    '- After writes, check `graph_stats.stale` and call `rebuild_graph` when other agents/apps need a durable graph',
    '',
    '## Recommended workflow',
    '',
    '1. **Orient** — `graph_stats` (and `stale` / artifact age)',
    '2. **Find** — `query_graph` / `search_notes` / `search_symbols` / `list_notes`',
    '3. **Read** — `read_note` or `velloran://note/…`; for code use graph `sourcePath` + host tools (not MCP write)',
    '4. **Relate** — `get_node`, `get_neighbors`, `shortest_path`, `explain_edge`, `impact_of`',
    '5. **Act (vault only)** — `create_note` / `write_note` / `rename_note` / `delete_note`',
    '6. **Refresh** — `rebuild_graph` when durable freshness matters',
    '',
    'Human setup: Velloran → Setup wizard / Settings → **Copy MCP JSON** (absolute vault + script paths).',
    '',
    '## Project notes (edit freely outside the markers)',
    '',
    '- Goals:',
    '- Do not:',
    '- Preferred agent habits:',
    '',
    `Generated/refreshed by Velloran ${version || 'unknown'}. Vault: \`${slashes(vaultPath)}\`.`,
  ].join('\n');
}

/** The section between and including its markers. */
export function managedSection(inputs: ContractInputs): string {
  return `${CONTRACT_START}\n${contractSectionText(inputs).trim()}\n${CONTRACT_END}`;
}

/** The whole text of a new root file: frontmatter, the section and a final line feed. */
export function newRootFile(inputs: ContractInputs): string {
  return [
    '---',
    'id: velloran-vault-agent-contract',
    `title: Agent contract — ${contractTitle(inputs.vaultPath)}`,
    'type: agent',
    'status: active',
    'tags:',
    '  - agents',
    '  - mcp',
    '  - velloran',
    '---',
    '',
    managedSection(inputs),
    '',
  ].join('\n');
}

/** The whole text of the fallback file. */
export function fallbackFile(inputs: ContractInputs): string {
  return `${managedSection(inputs)}\n`;
}

/** A text is managed when it holds both markers, anywhere and in any order. */
export function isManaged(text: string | null): boolean {
  return text !== null && text.includes(CONTRACT_START) && text.includes(CONTRACT_END);
}

/**
 * The text with the section between its first start and first end marker replaced, everything
 * outside unchanged; null when a marker is missing or the end stands before the start.
 */
export function spliceSection(text: string, section: string): string | null {
  const start = text.indexOf(CONTRACT_START);
  const end = text.indexOf(CONTRACT_END);
  if (start < 0 || end < 0 || end < start) return null;
  return text.slice(0, start) + section + text.slice(end + CONTRACT_END.length);
}
