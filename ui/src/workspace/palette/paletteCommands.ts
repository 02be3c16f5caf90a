// The palette's command list: every workspace operation by name, built afresh at each opening
// from the mode, the open vault and the attached source root.

import type { GraphOrigin } from '../prefs';
import { THEMES, type ThemeName } from '../themes';

/** The workspace operations the palette runs. */
export interface PaletteOperations {
  addNote(): unknown;
  startRename(): void;
  deleteActiveNote(): unknown;
  setGraphOpen(open: boolean): void;
  setSettingsOpen(open: boolean): void;
  setSetupOpen(open: boolean): void;
  copyMcpConfig(): unknown;
  ensureAgentContract(): unknown;
  mergeAgentContract(): unknown;
  openSyncPanel(): void;
  setGraphOrigin(origin: GraphOrigin): void;
  openVault(): unknown;
  openSourceRoot(): unknown;
  setTheme(theme: ThemeName): void;
  /** The function search: the repo graph searched for `name` (empty for all). */
  searchSymbols(name: string): void;
}

/** What decides which commands exist and how two of them are named. */
export interface PaletteContext {
  isDesktop: boolean;
  vaultPath: string | null;
  sourceRoot: string | null;
}

export interface PaletteCommand {
  id: string;
  label: string;
  run(): void;
}

/** The commands in their fixed order. */
export function paletteCommands(context: PaletteContext, ops: PaletteOperations): PaletteCommand[] {
  const { isDesktop, vaultPath, sourceRoot } = context;
  const command = (id: string, label: string, run: () => unknown): PaletteCommand => ({ id, label, run: () => void run() });
  const commands = [
    command('new-note', 'New note', () => ops.addNote()),
    command('rename-note', 'Rename active note', () => ops.startRename()),
    command('delete-note', 'Delete active note', () => ops.deleteActiveNote()),
    command('open-graph', 'Open graph', () => ops.setGraphOpen(true)),
    command('open-settings', 'Open settings', () => ops.setSettingsOpen(true)),
    command('open-setup', 'Open setup wizard', () => ops.setSetupOpen(true)),
    command('copy-mcp-config', 'Copy MCP config for agents', () => ops.copyMcpConfig()),
    command('ensure-agent-contract', 'Add or refresh agent contract (AGENTS.md)', () => ops.ensureAgentContract()),
    command('merge-agent-contract', 'Merge Velloran section into existing AGENTS.md', () => ops.mergeAgentContract()),
    command('preview-sync', 'GitHub sync', () => ops.openSyncPanel()),
    command('graph-origin-all', 'Graph: show notes + repo', () => ops.setGraphOrigin('all')),
    command('graph-origin-notes', 'Graph: show notes only', () => ops.setGraphOrigin('notes')),
    command('graph-origin-repo', 'Graph: show repo only', () => ops.setGraphOrigin('repo')),
  ];
  if (isDesktop) commands.push(command('open-vault', vaultPath ? 'Switch vault' : 'Open vault', () => ops.openVault()));
  if (isDesktop && vaultPath) commands.push(command('open-repo', sourceRoot ? 'Switch repo' : 'Open repo', () => ops.openSourceRoot()));
  for (const theme of THEMES) commands.push(command(`theme-${theme.name}`, `Switch theme: ${theme.label}`, () => ops.setTheme(theme.name)));
  return commands;
}
