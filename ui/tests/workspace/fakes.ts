// Stand-ins for what the workspace store reaches: a vault held in memory behind the core's
// command names, web storage, the page's dialogs and a source pipeline; the store's clock is
// the shared manual one, passed on here with its helpers.

import type { SourceAttach, SourceStatus } from '../../src/workspace/sourceAttach';
import { IDLE_SOURCE } from '../../src/workspace/sourceAttach';
import { WorkspaceStore, type WorkspaceUi } from '../../src/workspace/store';
import type { KeyValueStore } from '../../src/workspace/webStorage';
import { ManualClock, settle, START } from '../support/manualClock';

export { ManualClock, settle, START } from '../support/manualClock';

export class MemoryStorage implements KeyValueStore {
  items = new Map<string, string>();
  failWrites = false;

  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    if (this.failWrites) throw new DOMException('quota exceeded', 'QuotaExceededError');
    this.items.set(key, value);
  }
}

export interface Call {
  command: string;
  args: Record<string, unknown>;
}

type Handler = (args: Record<string, unknown>) => unknown;

/**
 * A vault in memory behind the core's command names. `files` maps vault-relative note paths
 * to text; `fail` makes a command reject with its message; `hold` keeps a command's answers
 * back until `release` (the work itself is done when the call arrives, as in the core).
 */
export class FakeCore {
  files = new Map<string, string>();
  folders = new Set<string>();
  /** Notes of vaults other than the one `files` stands for, by vault path. */
  otherVaults = new Map<string, Map<string, string>>();
  calls: Call[] = [];
  fail = new Map<string, string>();
  appState: { vaultPath: string | null; theme: string | null } = { vaultPath: null, theme: null };
  /** The settings every vault starts with; `savedMeta` holds each vault's saved ones. */
  meta: Record<string, unknown> = {};
  savedMeta = new Map<string, Record<string, unknown>>();
  picked: string | null = null;
  /** Files the listing cannot read as text, with the reason it gives (their content is never listed). */
  unreadable = new Map<string, string>();
  private held = new Map<string, (() => void)[]>();
  private holding = new Set<string>();
  private listeners = new Set<(payload: unknown) => void>();
  /** The vault of the last `watch_vault` call: the one `emitChange` reports by default. */
  private watched: string | null = null;
  private handlers: Record<string, Handler> = {
    load_app_state: () => this.appState,
    save_app_state: (a) => void (this.appState = a.state as typeof this.appState),
    resolve_mcp_paths: () => ({ scriptPath: '/opt/velloran/velloran-mcp.mjs', projectDir: '/opt', nodeCommand: '' }),
    set_window_title: () => null,
    pick_vault: () => this.picked,
    pick_source_root: () => this.picked,
    list_notes: (a) =>
      [...this.filesOf(a.vault as string)].map(([path, content]) => this.record(path, path.replace(/^.*\//, '').replace(/\.md$/, ''), content)),
    list_folders: () => [...this.folders].sort().map((path) => ({ path })),
    load_vault_meta: (a) => this.savedMeta.get(a.vault as string) ?? this.meta,
    save_vault_meta: (a) => void this.savedMeta.set(a.vault as string, a.meta as Record<string, unknown>),
    watch_vault: (a) => void (this.watched = a.vault as string),
    write_note: (a) => void this.filesOf(a.vault as string).set(a.path as string, a.content as string),
    read_note: (a) => {
      const text = this.filesOf(a.vault as string).get(a.path as string);
      if (text === undefined) throw 'No such file or directory';
      return text;
    },
    create_note: (a) => {
      const path = `${a.title}.md`;
      this.files.set(path, `# ${a.title}\n\n`);
      return { path, title: a.title, content: this.files.get(path), modifiedMs: START };
    },
    create_folder: (a) => (this.folders.add(a.path as string), { path: a.path }),
    rename_note: (a) => {
      const from = a.path as string;
      const folder = from.includes('/') ? from.slice(0, from.lastIndexOf('/') + 1) : '';
      const path = `${folder}${a.newTitle}.md`;
      const content = this.files.get(from) ?? '';
      this.files.delete(from);
      this.files.set(path, content);
      this.moveUnreadable(from, path);
      return this.record(path, a.newTitle as string, content);
    },
    move_note: (a) => {
      const from = a.path as string;
      const path = `${a.targetFolder ? `${a.targetFolder}/` : ''}${from.replace(/^.*\//, '')}`;
      const content = this.files.get(from) ?? '';
      this.files.delete(from);
      this.files.set(path, content);
      this.moveUnreadable(from, path);
      return this.record(path, path.replace(/^.*\//, '').replace(/\.md$/, ''), content);
    },
    delete_note: (a) => void this.files.delete(a.path as string),
    rename_vault_folder: (a) => this.moveFolder(a.path as string, a.newName as string),
    delete_vault_folder: (a) => this.dropFolder(a.path as string),
    duplicate_vault_item: (a) => void this.files.set(`${(a.path as string).replace(/\.md$/, '')} copy.md`, this.files.get(a.path as string) ?? ''),
    reveal_vault_item: () => null,
  };

  constructor(files: Record<string, string> = {}, folders: string[] = []) {
    for (const [path, content] of Object.entries(files)) this.files.set(path, content);
    for (const folder of folders) this.folders.add(folder);
  }

  /** A note record as the core answers it: an unreadable file lists as "" with its reason. */
  private record(path: string, title: string, content: string) {
    const reason = this.unreadable.get(path);
    if (reason === undefined) return { path, title, content, modifiedMs: START };
    return { path, title, content: '', modifiedMs: START, unreadable: reason };
  }

  private moveUnreadable(from: string, to: string): void {
    const reason = this.unreadable.get(from);
    if (reason === undefined) return;
    this.unreadable.delete(from);
    this.unreadable.set(to, reason);
  }

  /** Answers from the vault as it is when the call arrives; a held call answers that later. */
  invoke = async (command: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    this.calls.push({ command, args });
    const answer = this.answer(command, args);
    if (this.holding.has(command)) await new Promise<void>((resolve) => this.queue(command).push(resolve));
    if ('error' in answer) throw answer.error;
    return answer.value;
  };

  private answer(command: string, args: Record<string, unknown>): { value: unknown } | { error: string } {
    const failure = this.fail.get(command);
    if (failure !== undefined) return { error: failure };
    const handler = this.handlers[command];
    if (!handler) return { error: `unknown command: ${command}` };
    return { value: handler(args) };
  }

  listen = (event: string, handler: (payload: unknown) => void): (() => void) => {
    if (event !== 'vault-changed') return () => {};
    this.listeners.add(handler);
    return () => this.listeners.delete(handler);
  };

  /** Broadcasts `vault-changed` for `vault` (the last one watched by default) to every subscriber. */
  emitChange(vault: string | null = this.watched): void {
    for (const listener of [...this.listeners]) listener({ vault });
  }

  hold(command: string): void {
    this.holding.add(command);
  }

  /** Lets the oldest held call of a command answer (all of them with `all`). */
  release(command: string, all = false): void {
    const queue = this.queue(command);
    if (all) {
      this.holding.delete(command);
      for (const resolve of queue.splice(0)) resolve();
    } else queue.shift()?.();
  }

  /** Lets the newest held call of a command answer. */
  releaseNewest(command: string): void {
    this.queue(command).pop()?.();
  }

  callsOf(command: string): Record<string, unknown>[] {
    return this.calls.filter((call) => call.command === command).map((call) => call.args);
  }

  private filesOf(vault: string): Map<string, string> {
    return this.otherVaults.get(vault) ?? this.files;
  }

  private queue(command: string): (() => void)[] {
    if (!this.held.has(command)) this.held.set(command, []);
    return this.held.get(command)!;
  }

  private moveFolder(path: string, newName: string): { path: string } {
    const target = path.includes('/') ? `${path.slice(0, path.lastIndexOf('/'))}/${newName}` : newName;
    for (const [file, content] of [...this.files]) {
      if (!file.startsWith(`${path}/`)) continue;
      this.files.delete(file);
      this.files.set(target + file.slice(path.length), content);
    }
    for (const folder of [...this.folders]) {
      if (folder !== path && !folder.startsWith(`${path}/`)) continue;
      this.folders.delete(folder);
      this.folders.add(target + folder.slice(path.length));
    }
    return { path: target };
  }

  private dropFolder(path: string): null {
    for (const file of [...this.files.keys()]) if (file.startsWith(`${path}/`)) this.files.delete(file);
    for (const folder of [...this.folders]) if (folder === path || folder.startsWith(`${path}/`)) this.folders.delete(folder);
    return null;
  }
}

/** A source pipeline whose walks answer the root they were given (or null for `failing`). */
export class FakeSource implements SourceAttach {
  walks: { root: string; progressText: string; options: unknown }[] = [];
  failing = new Set<string>();
  current: SourceStatus = IDLE_SOURCE;
  resets = 0;
  private gate: Promise<void> | null = null;
  private open: (() => void) | null = null;
  private listeners = new Set<() => void>();

  /** Keeps walks from answering until `release`. */
  hold(): void {
    this.gate = new Promise((resolve) => (this.open = resolve));
  }

  release(): void {
    this.open?.();
    this.gate = null;
  }

  async walk(root: string, progressText: string, options: unknown): Promise<string | null> {
    this.walks.push({ root, progressText, options });
    this.set({ text: progressText, running: true, walking: true, gitSummary: null });
    if (this.gate) await this.gate;
    const ok = !this.failing.has(root);
    this.set({ text: ok ? '3 files mapped · functions pending graph open' : 'Repo indexing failed.', running: false, walking: false, gitSummary: null });
    return ok ? root : null;
  }

  reset(): void {
    this.resets += 1;
    this.set(IDLE_SOURCE);
  }

  setGraphOpen(): void {}

  setIgnoreGitignore(): void {}

  setIndexFunctions(): void {}

  status(): SourceStatus {
    return this.current;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private set(status: SourceStatus): void {
    this.current = status;
    for (const listener of this.listeners) listener();
  }
}

export class FakeUi implements WorkspaceUi {
  alerts: string[] = [];
  questions: string[] = [];
  answer = true;
  prompts: { label: string; initial: string }[] = [];
  promptAnswer: string | null = null;
  clipboard: string | null = null;
  clipboardFails = false;
  title = 'Velloran Notes';
  theme = '';

  alert(text: string): void {
    this.alerts.push(text);
  }

  async confirm(text: string): Promise<boolean> {
    this.questions.push(text);
    return this.answer;
  }

  async prompt(label: string, initial: string): Promise<string | null> {
    this.prompts.push({ label, initial });
    return this.promptAnswer;
  }

  async writeClipboard(text: string): Promise<void> {
    if (this.clipboardFails) throw new Error('clipboard blocked');
    this.clipboard = text;
  }

  setDocumentTitle(title: string): void {
    this.title = title;
  }

  setThemeAttribute(theme: string): void {
    this.theme = theme;
  }
}

export interface Harness {
  store: WorkspaceStore;
  core: FakeCore;
  clock: ManualClock;
  storage: MemoryStorage;
  ui: FakeUi;
  source: FakeSource;
  logs: string[];
}

/** A store over the fakes; `desktop` puts it in desktop mode with `core` as its bridge. */
export function harness(options: { desktop?: boolean; core?: FakeCore; storage?: MemoryStorage } = {}): Harness {
  const core = options.core ?? new FakeCore();
  const clock = new ManualClock();
  const storage = options.storage ?? new MemoryStorage();
  const ui = new FakeUi();
  const source = new FakeSource();
  const logs: string[] = [];
  const store = new WorkspaceStore({
    desktop: options.desktop ?? false,
    invoke: core.invoke,
    listen: core.listen,
    storage,
    clock,
    log: (message) => logs.push(message),
    ui,
    source,
  });
  return { store, core, clock, storage, ui, source, logs };
}

/** A desktop-mode store started with `vault` saved as the last vault. */
export async function openedVault(core: FakeCore, vault = '/home/me/Notes'): Promise<Harness> {
  core.appState = { vaultPath: vault, theme: null };
  const h = harness({ desktop: true, core });
  await h.store.start();
  await settle();
  return h;
}
