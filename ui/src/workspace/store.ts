// The workspace store: the notes and folders, the open vault, the active note, the theme,
// the editor and graph settings and the dialogs, with the operations every panel uses.
// Plain TypeScript driven by explicit calls; components only read it and call it.

import { noteFromRecord, notePlaces, noteTitled, type Note, type NoteRecord } from '../graph';
import { Debouncer, type Clock } from './clock';
import { CoalescingRunner } from './coalescingRunner';
import { demoNotes } from './demoNotes';
import { windowTitle } from './paths';
import { buildVaultMeta, mergePrefs, samePrefs, sourceOptionsFromMeta, type UiPrefs, type VaultMeta } from './prefs';
import { findMovedNotes, type OutsideChange } from './outsideChanges';
import { NO_UNREADABLE_NOTES, unreadableFromListing } from './unreadableNotes';
import { SavePipeline, type SaveFailure } from './savePipeline';
import { SyncPanel } from './sync/syncPanel';
import { IDLE_SOURCE, type SourceAttach, type SourceStatus } from './sourceAttach';
import { isThemeName, DEFAULT_THEME, type ThemeName } from './themes';
import { WorkspaceStorage, type KeyValueStore } from './webStorage';
import { NoteOperations } from './noteOperations';
import { NotesSlice, type NotesState } from './notesSlice';
import { VaultOpenings, type VaultOpening } from './vaultOpenings';
import { AgentOperations, APP_VERSION } from './agents';
import { concernsVault } from './vaultEvents';
import { NoteHistory } from './history/noteHistory';
import { SetupWizard } from './setup/setupWizard';
import { Updates } from './updates';

export const SETTINGS_QUIET_MS = 200;
/** Typing rewrites the web-storage notes cache once the keys pause: the cache is one value that
 *  holds the whole vault, and storing it takes long enough in a large vault to hold up a key, so
 *  it waits for a real pause rather than the gap between two words (leaving the page writes it at
 *  once). Other changes to the list are written at once. */
export const NOTES_CACHE_QUIET_MS = 1000;

/** The dialogs in stacking order: a later one lies above an earlier one. */
export const DIALOG_ORDER = ['sync', 'settings', 'setup', 'newFolder', 'graph', 'switcher', 'palette'] as const;
export type DialogName = (typeof DIALOG_ORDER)[number];
export type DialogFlags = Record<DialogName, boolean>;

/** Where the MCP server script is and what runs it. */
export interface McpLaunch {
  scriptPath: string | null;
  projectDir: string | null;
  nodeCommand: string;
}

export interface WorkspaceState extends NotesState {
  readonly desktop: boolean;
  vaultPath: string | null;
  searchText: string;
  theme: ThemeName;
  prefs: UiPrefs;
  sourceRoot: string | null;
  ignoreGitignore: boolean;
  indexFunctions: boolean;
  source: SourceStatus;
  /** Desktop mode: false until the saved app state has been restored. */
  restored: boolean;
  collapseAllRequest: number;
  mcp: McpLaunch;
  dialogs: DialogFlags;
  /** Notes whose last write failed; shown until a write of them succeeds. */
  saveFailures: readonly SaveFailure[];
  /** Changes made outside to notes being edited, and where each version was kept; shown until dismissed. */
  outsideChanges: readonly OutsideChange[];
  /** Where the graph artifact was last saved, once it has been. */
  artifactLocation: string | null;
  /** The graph's drawn and total node counts, once the graph view has computed them. */
  graphCounts: { drawn: number; total: number } | null;
  /** A new value each time the editor is to take the focus, with the cursor at the end or kept. */
  editorFocus: { serial: number; atEnd: boolean };
}

/** How the store reaches the page and the native core; tests pass fakes. */
export interface WorkspaceDeps {
  desktop: boolean;
  invoke: (command: string, args?: Record<string, unknown>) => Promise<unknown>;
  /** Subscribes to a core event; the handler gets the event's payload. */
  listen: (event: string, handler: (payload: unknown) => void) => () => void;
  storage: KeyValueStore | null;
  clock: Clock;
  /** Diagnostic log: a fixed text, then the error. */
  log: (message: string, error?: unknown) => void;
  ui: WorkspaceUi;
  source: SourceAttach;
  /** Optional timing of the work a vault's listing causes, for the benchmarks. */
  trace?: WorkspaceTrace;
}

/** Marks the main-thread time of workspace steps (the page measures until its render is done). */
export interface WorkspaceTrace {
  begin(): number;
  end(name: 'vault-shown' | 'listing-refresh', begin: number): void;
}

/** The page's own dialogs and surfaces. */
export interface WorkspaceUi {
  alert(text: string): void;
  /** The yes/no question; the operation waits for the answer. */
  confirm(text: string): Promise<boolean> | boolean;
  prompt(label: string, initial: string): Promise<string | null>;
  writeClipboard(text: string): Promise<void>;
  setDocumentTitle(title: string): void;
  setThemeAttribute(theme: ThemeName): void;
}

export type Listener = () => void;

const CLOSED_DIALOGS: DialogFlags = { sync: false, settings: false, setup: false, newFolder: false, graph: false, switcher: false, palette: false };

export class WorkspaceStore {
  readonly saves: SavePipeline;
  readonly notesOps: NoteOperations;
  readonly agents: AgentOperations;
  /** The sync panel's own state and actions. */
  readonly sync: SyncPanel;
  /** The setup wizard's step and copy state. */
  readonly setupWizard: SetupWizard;
  /** The update check and install; the last result stays while the window lives. */
  readonly updates: Updates;
  private state: WorkspaceState;
  private readonly storage: WorkspaceStorage;
  private readonly listeners = new Set<Listener>();
  private readonly settingsTimer: Debouncer;
  private readonly notesCacheTimer: Debouncer;
  /** True while the change being applied is the editor's own typing. */
  private typing = false;
  private readonly listing: CoalescingRunner;
  /** The notes, folders and active note, as the note operations change them. */
  private readonly notes: NotesSlice;
  /** The vault opened last; an answer asked for an earlier opening is dropped. */
  private readonly vaults: VaultOpenings;
  /** Counts requests to open a vault; only the latest one is applied. */
  private openRequests = 0;
  private unlistenVault: (() => void) | null = null;
  private unlistenSource: (() => void) | null = null;
  /** The root named by the vault's settings while it is not open (yet): saves keep naming it. */
  private storedSourceRoot: string | null = null;
  /** Settings saves wait until the opened vault's own settings have been read. */
  private settingsReady = false;
  private firstRunChecked = false;
  /** The file time each listed note came with, so that an unchanged note is recognised at once. */
  private readonly listedTimes = new WeakMap<Note, number | undefined>();
  /** The notes opened in this window, for back/forward and the recent list. */
  private readonly history = new NoteHistory();

  constructor(private readonly deps: WorkspaceDeps) {
    this.storage = new WorkspaceStorage(deps.storage, deps.log);
    const cached = this.storage.readNotes();
    const notes = cached ?? demoNotes(deps.clock.now());
    this.state = {
      desktop: deps.desktop,
      notes,
      folders: [],
      vaultPath: null,
      activeNoteId: this.storage.readActiveNote() || (notes[0]?.id ?? ''),
      searchText: '',
      theme: this.storage.readTheme() ?? DEFAULT_THEME,
      prefs: this.storage.readUiPrefs(),
      sourceRoot: null,
      ignoreGitignore: false,
      indexFunctions: true,
      source: IDLE_SOURCE,
      restored: !deps.desktop,
      collapseAllRequest: 0,
      folderToReveal: null,
      mcp: { scriptPath: null, projectDir: null, nodeCommand: 'node' },
      renaming: false,
      dialogs: CLOSED_DIALOGS,
      saveFailures: [],
      outsideChanges: [],
      unreadable: NO_UNREADABLE_NOTES,
      artifactLocation: null,
      graphCounts: null,
      editorFocus: { serial: 0, atEnd: false },
    };
    this.history.visit(this.state.activeNoteId);
    this.notes = new NotesSlice({ read: () => this.state, write: (patch) => this.update(patch) });
    this.vaults = new VaultOpenings(deps);
    this.saves = new SavePipeline({
      clock: deps.clock,
      write: async (vault, path, content) => void (await deps.invoke('write_note', { vault, path, content })),
      read: async (vault, path) => String(await deps.invoke('read_note', { vault, path })),
      onFailures: (saveFailures) => this.update({ saveFailures }),
      onMerged: (id, ours, merged) => this.applyMerged(id, ours, merged),
      onOutsideChange: (change) => this.reportOutsideChange(change),
      pathTaken: (path) => this.state.notes.some((note) => note.path === path),
      isLocked: (id) => id in this.state.unreadable,
    });
    this.settingsTimer = new Debouncer(deps.clock, SETTINGS_QUIET_MS, () => this.saveVaultMeta('Failed to save UI prefs'));
    this.notesCacheTimer = new Debouncer(deps.clock, NOTES_CACHE_QUIET_MS, () => this.storage.writeNotes(this.state.notes));
    this.listing = new CoalescingRunner(() => this.listOnce());
    this.notesOps = new NoteOperations({
      deps,
      notes: this.notes,
      vaults: this.vaults,
      desktop: deps.desktop,
      startEditing: () => this.setPrefs({ editorMode: 'edit' }),
      closeNewFolderDialog: () => this.setDialog('newFolder', false),
      saves: this.saves,
      flushSaves: () => this.flushSaves(),
      reopenVault: () => this.reopenVault(),
    });
    this.agents = new AgentOperations({
      ...deps,
      writeClipboard: (text) => deps.ui.writeClipboard(text),
      version: APP_VERSION,
      workspace: () => this.state,
      openSetup: () => this.setSetupOpen(true),
      applyNoteRecords: (vault, records) => {
        if (vault === this.state.vaultPath) this.applyListing(records, [...this.state.folders]);
      },
    });
    this.updates = new Updates({ desktop: deps.desktop, invoke: deps.invoke, confirm: (text) => deps.ui.confirm(text) });
    this.sync = new SyncPanel({
      desktop: deps.desktop,
      vault: () => this.state.vaultPath,
      invoke: deps.invoke,
      flushSaves: () => this.flushSaves(),
      refreshListing: () => this.refreshListing(),
    });
    this.setupWizard = new SetupWizard({
      clock: deps.clock,
      log: deps.log,
      writeClipboard: (text) => deps.ui.writeClipboard(text),
      vaultOpen: () => this.state.vaultPath !== null,
      mcpJson: () => this.agents.mcpConfig()?.json ?? null,
      refreshContractStatus: () => this.agents.refreshStatus(),
    });
  }

  getState = (): WorkspaceState => this.state;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** The note whose id is the active id, else the first note, else none. */
  activeNote(): Note | null {
    return this.notes.active();
  }

  /** Runs the start-up: caches, the saved app state and vault, and the MCP launch paths. */
  async start(): Promise<void> {
    const { state, deps } = this;
    this.storage.writeNotes(state.notes);
    this.saves.reset(state.notes);
    deps.ui.setThemeAttribute(state.theme);
    this.storage.writeTheme(state.theme);
    if (state.activeNoteId) this.storage.writeActiveNote(state.activeNoteId);
    this.showWindowTitle();
    this.unlistenSource = deps.source.subscribe(() => this.update({ source: deps.source.status() }));
    if (!deps.desktop) {
      this.checkFirstRun();
      return;
    }
    const mcp = this.resolveMcpPaths();
    try {
      const saved = (await deps.invoke('load_app_state')) as { vaultPath?: string | null; theme?: string | null };
      if (isThemeName(saved.theme)) this.update({ theme: saved.theme });
      if (saved.vaultPath) await this.openVaultByPath(saved.vaultPath);
    } catch (error) {
      deps.log('Failed to restore app state', error);
    }
    this.update({ restored: true });
    await mcp;
  }

  /** Stops listening to the core and to the source pipeline. */
  dispose(): void {
    this.agents.dispose();
    this.setupWizard.dispose();
    this.unlistenVault?.();
    this.unlistenSource?.();
    this.settingsTimer.cancel();
    this.vaults.close();
  }

  // ---- Vaults -------------------------------------------------------------------------

  /** Open Vault: asks for a folder and opens it. */
  async openVault(): Promise<void> {
    if (!this.deps.desktop) {
      this.deps.ui.alert('Opening a vault is available in the Velloran desktop app.');
      return;
    }
    const picked = await this.pickFolder('pick_vault');
    if (picked === null) return;
    try {
      await this.openVaultByPath(picked);
    } catch (error) {
      this.deps.log('Failed to open vault', error);
    }
  }

  /**
   * Opens a vault: its listing, then its settings and the walk of its attached source root.
   * Edits still waiting for the previous vault are written first. Rejects when the listing fails.
   */
  async openVaultByPath(vault: string): Promise<void> {
    await this.flushSaves();
    const request = ++this.openRequests;
    // Watched before it is listed, so that no change slips between the listing and the watch
    // and no second listing of a large vault is needed to catch one.
    const watch = this.watchVault(vault);
    let listing: [NoteRecord[], string[]];
    try {
      listing = await this.listVault(vault);
    } catch (error) {
      watch.stop();
      throw error;
    }
    if (request !== this.openRequests) return watch.stop();
    const [records, folders] = listing;
    const begin = this.deps.trace?.begin();
    const opening = this.vaults.open(vault);
    const notes = records.map((record) => this.noteFromListing(record));
    this.unlistenVault?.();
    this.unlistenVault = watch.stop;
    this.storedSourceRoot = null;
    this.settingsReady = false;
    this.deps.source.reset();
    this.saves.reset(notes);
    this.update({
      vaultPath: vault,
      notes,
      unreadable: unreadableFromListing(records),
      folders,
      sourceRoot: null,
      indexFunctions: true,
      ignoreGitignore: false,
      source: this.deps.source.status(),
      collapseAllRequest: this.state.collapseAllRequest + 1,
      folderToReveal: null,
      activeNoteId: notes[0]?.id ?? '',
      searchText: '',
      renaming: false,
    });
    if (begin !== undefined) this.deps.trace?.end('vault-shown', begin);
    watch.opened(opening);
    if (this.deps.desktop) await this.loadVaultMeta(opening);
    if (this.vaults.isCurrent(opening)) this.settingsReady = true;
  }

  /** Lists the open vault again and applies the answer (at most one run waits behind another). */
  refreshListing(): Promise<void> {
    return this.listing.request();
  }

  /** Writes every edit still waiting, now; resolves when the writes have answered. */
  async flushSaves(): Promise<void> {
    if (this.notesCacheTimer.pending) {
      this.notesCacheTimer.cancel();
      this.storage.writeNotes(this.state.notes);
    }
    if (this.settingsTimer.pending) {
      this.settingsTimer.cancel();
      this.saveVaultMeta('Failed to save UI prefs');
    }
    await this.saves.flush();
  }

  dismissSaveFailures(): void {
    this.saves.dismissFailures();
  }

  /** Stops showing one notice about a change made outside. */
  dismissOutsideChange(change: OutsideChange): void {
    this.update({ outsideChanges: this.state.outsideChanges.filter((shown) => shown !== change) });
  }

  private reportOutsideChange(change: OutsideChange): void {
    // A write-back that failed is tried again and meets the same missing file: one notice is enough.
    const shown = this.state.outsideChanges.some((seen) => seen.kind === 'deleted' && change.kind === 'deleted' && seen.vault === change.vault && seen.path === change.path);
    if (shown) return;
    this.update({ outsideChanges: [...this.state.outsideChanges, change] });
    // A conflict copy is a new note; the listing shows it like any other.
    if (change.kind === 'conflict') void this.refreshListing();
  }

  /** A note merged with its outside change shows the merged text, unless it changed since. */
  private applyMerged(id: string, ours: string, merged: string): void {
    const note = this.notes.find(id);
    if (!note || note.content !== ours || ours === merged) return;
    this.notes.setContent(note, merged, this.deps.clock.now());
  }

  private reopenVault(): Promise<void> {
    const vault = this.state.vaultPath;
    return vault ? this.openVaultByPath(vault) : Promise.resolve();
  }

  private async listVault(vault: string): Promise<[NoteRecord[], string[]]> {
    const [records, folders] = await Promise.all([
      this.deps.invoke('list_notes', { vault }) as Promise<NoteRecord[]>,
      this.deps.invoke('list_folders', { vault }) as Promise<{ path: string }[]>,
    ]);
    return [records, folders.map((folder) => folder.path)];
  }

  /**
   * Starts the watcher of a vault being opened and subscribes to its changes. A change seen
   * before the vault is open refreshes it once it is; after that, every change refreshes it
   * while it stays the open vault.
   */
  private watchVault(vault: string): { opened(opening: VaultOpening): void; stop(): void } {
    let opened: VaultOpening | null = null;
    let changedEarly = false;
    const stop = this.deps.listen('vault-changed', (payload) => {
      if (!concernsVault(payload, vault)) return;
      if (opened === null) changedEarly = true;
      else if (this.vaults.isCurrent(opened)) void this.refreshListing();
    });
    this.deps.invoke('watch_vault', { vault }).catch(() => {
      // Without a watcher the vault stays open; it is only not refreshed by itself.
    });
    return {
      opened: (opening) => {
        opened = opening;
        if (changedEarly) void this.refreshListing();
      },
      stop,
    };
  }

  private async listOnce(): Promise<void> {
    const opening = this.vaults.current();
    if (!opening) return;
    let listing: [NoteRecord[], string[]];
    try {
      listing = await this.listVault(opening.vault);
    } catch (error) {
      this.deps.log('Failed to refresh the vault listing', error);
      return;
    }
    // An answer for a vault that is no longer open would be written into the new one.
    if (!this.vaults.isCurrent(opening)) return;
    const begin = this.deps.trace?.begin();
    this.applyListing(...listing);
    if (begin !== undefined) this.deps.trace?.end('listing-refresh', begin);
    // An outside change may have written or removed a contract file.
    void this.agents.refreshStatus();
  }

  /**
   * Replaces the notes by a listing. A note with edits not yet on disk keeps its text; the
   * others show the disk version. A listing equal to the current lists changes nothing.
   */
  private applyListing(records: NoteRecord[], folders: string[]): void {
    const current = this.state.notes;
    const byId = this.noteIndex(current);
    const listedIds = new Set(records.map((record) => record.path));
    const renamed: OutsideChange[] = [];
    const moved = this.movedOutside(current, records, listedIds, renamed);
    const listed = records.map((record) => {
      const mine = byId.get(record.path) ?? moved.get(record.path);
      // What is marked saved is the text the note keeps where the two are equal: the listing's
      // own copy of an unchanged text would be a second copy of the whole vault held for nothing.
      if (mine && mine.id === record.path && this.listedTimes.get(mine) === record.modifiedMs && mine.title === record.title && mine.content === record.content) {
        this.saves.markSaved(record.path, mine.content);
        return mine;
      }
      const disk = this.noteFromListing(record);
      const keepMine = mine !== undefined && this.saves.hasUnsavedEdits(mine);
      const next = keepMine ? { ...disk, content: mine.content, updatedAt: mine.updatedAt } : disk;
      const kept = mine && sameNote(mine, next) ? mine : next;
      // Edits keep the last version seen on disk as their base: the save merges the disk's
      // changes in against it, instead of writing the edits over them.
      if (!keepMine) this.saves.markSaved(disk.id, kept.content);
      return kept;
    });
    // Notes made here and not written yet are not on disk, so no listing has them; nor has it
    // a note with edits whose file was deleted outside: the save writes that one back.
    const movedIds = new Set([...moved.values()].map((note) => note.id));
    const pending = current.filter((note) => !listedIds.has(note.id) && !movedIds.has(note.id) && this.saves.hasUnsavedEdits(note));
    const notes = pending.length > 0 ? [...pending, ...listed] : listed;
    const sameNotes = notes.length === current.length && notes.every((note, index) => note === current[index]);
    const sameFolders = folders.length === this.state.folders.length && folders.every((f, i) => f === this.state.folders[i]);
    const unreadable = unreadableFromListing(records);
    const sameUnreadable = JSON.stringify(unreadable) === JSON.stringify(this.state.unreadable);
    if (sameNotes && sameFolders && sameUnreadable) return;
    this.update({
      ...(sameNotes ? {} : { notes, activeNoteId: this.followActive(notes, byId, moved) }),
      ...(sameUnreadable ? {} : { unreadable }),
      ...(sameFolders ? {} : { folders }),
      ...(renamed.length > 0 ? { outsideChanges: [...this.state.outsideChanges, ...renamed] } : {}),
    });
  }

  /**
   * Notes gone from the listing that were renamed or moved outside (the active one, and those
   * with edits): their edits and what is known on disk move to the new path, and an edited
   * one is reported.
   */
  private movedOutside(current: readonly Note[], records: NoteRecord[], listedIds: Set<string>, renamed: OutsideChange[]): Map<string, Note> {
    const known = this.noteIndex(current);
    const activeId = this.activeNote()?.id;
    const vanished = current.filter((note) => !listedIds.has(note.id) && (note.id === activeId || this.saves.hasUnsavedEdits(note)));
    const moved = findMovedNotes(vanished, records, (path) => !known.has(path), (id) => this.saves.savedContent(id));
    const vault = this.state.vaultPath;
    for (const [newPath, note] of moved) {
      if (vault && this.saves.hasUnsavedEdits(note)) renamed.push({ kind: 'renamed', vault, path: note.path, newPath });
      this.saves.rename(note.id, newPath);
    }
    return moved;
  }

  /** A listed note, remembered with the file time it was listed with. */
  private noteFromListing(record: NoteRecord): Note {
    const note = noteFromRecord(record, () => this.deps.clock.now());
    this.listedTimes.set(note, record.modifiedMs);
    return note;
  }

  /** The notes of a list by id, through the places every module shares for the current ids. */
  private noteIndex(notes: readonly Note[]): NotesById {
    const places = notePlaces(notes);
    return {
      get: (id) => {
        const place = places.get(id);
        return place === undefined ? undefined : notes[place];
      },
      has: (id) => places.has(id),
    };
  }

  /** The active id after a listing: a note written or moved under a new id stays active. */
  private followActive(notes: readonly Note[], before: NotesById, moved: Map<string, Note>): string {
    const { activeNoteId } = this.state;
    if (notes.some((note) => note.id === activeNoteId)) return activeNoteId;
    for (const [path, note] of moved) if (note.id === activeNoteId) return path;
    const previous = before.get(activeNoteId);
    const samePath = previous && notes.find((note) => note.path === previous.path);
    return samePath ? samePath.id : activeNoteId;
  }

  private async loadVaultMeta(opening: VaultOpening): Promise<void> {
    const answer = await this.vaults.call<Partial<VaultMeta> | null>(opening, 'load_vault_meta', {}, 'Failed to load vault metadata');
    if (!answer?.ok) return;
    const meta = answer.value ?? {};
    const options = sourceOptionsFromMeta(meta);
    this.update({ prefs: mergePrefs(this.state.prefs, meta as Record<string, unknown>), ...options });
    if (typeof meta.sourceRoot !== 'string' || meta.sourceRoot === '') return;
    this.storedSourceRoot = meta.sourceRoot;
    this.settingsReady = true;
    const root = await this.deps.source.walk(meta.sourceRoot, 'Opening attached repo...', options);
    if (this.vaults.isCurrent(opening) && root !== null) this.update({ sourceRoot: root });
  }

  // ---- Source root ---------------------------------------------------------------------

  /** Attaches a source root chosen with the folder picker, and saves it in the vault's settings. */
  async openSourceRoot(): Promise<void> {
    if (!this.deps.desktop) {
      this.deps.ui.alert('Opening a repo is available in the Velloran desktop app.');
      return;
    }
    if (!this.vaults.current()) return;
    const picked = await this.pickFolder('pick_source_root');
    if (picked === null) return;
    const opening = this.vaults.current();
    if (!opening) return;
    const root = await this.deps.source.walk(picked, 'Walking source root...', this.sourceOptions());
    if (root === null || !this.vaults.isCurrent(opening)) return;
    this.update({ sourceRoot: root });
    this.settingsTimer.cancel();
    this.saveVaultMeta('Failed to save vault metadata');
  }

  /** Walks the attached source root again (the status item's click). */
  reindexSource(): void {
    const root = this.state.sourceRoot;
    if (root) void this.deps.source.walk(root, 'Walking source root...', this.sourceOptions());
  }

  /** The folder the user picked, or null when the picker was cancelled or failed. */
  private async pickFolder(command: 'pick_vault' | 'pick_source_root'): Promise<string | null> {
    try {
      const picked = await this.deps.invoke(command);
      return typeof picked === 'string' && picked !== '' ? picked : null;
    } catch (error) {
      this.deps.log(`Failed to ${command.replace(/_/g, ' ')}`, error);
      return null;
    }
  }

  private sourceOptions() {
    return { ignoreGitignore: this.state.ignoreGitignore, indexFunctions: this.state.indexFunctions };
  }

  // ---- Settings -----------------------------------------------------------------------

  setTheme(theme: string): void {
    if (isThemeName(theme)) this.update({ theme });
  }

  setEditorMode(editorMode: UiPrefs['editorMode']): void {
    this.setPrefs({ editorMode });
  }

  /** Changes graph settings; values that are not allowed are ignored. */
  setPrefs(patch: Partial<UiPrefs>): void {
    this.update({ prefs: mergePrefs(this.state.prefs, patch as Record<string, unknown>) });
  }

  /** The indexing toggles: the attached root is walked again as the option requires. */
  setSourceOptions(patch: Partial<{ ignoreGitignore: boolean; indexFunctions: boolean }>): void {
    this.update(patch);
    // Saved at once as well as by the quiet-period save, so that a walk the toggle starts
    // and the vault's settings never disagree for long.
    this.saveVaultMeta('Failed to save vault metadata');
    if (patch.ignoreGitignore !== undefined) this.deps.source.setIgnoreGitignore(patch.ignoreGitignore);
    if (patch.indexFunctions !== undefined) this.deps.source.setIndexFunctions(patch.indexFunctions);
  }

  setSearchText(searchText: string): void {
    this.update({ searchText });
  }

  setArtifactLocation(artifactLocation: string | null): void {
    this.update({ artifactLocation });
  }

  /** The graph view reports what it draws and what the graph holds. */
  setGraphCounts(drawn: number, total: number): void {
    const current = this.state.graphCounts;
    if (current?.drawn !== drawn || current?.total !== total) this.update({ graphCounts: { drawn, total } });
  }

  private saveVaultMeta(failure: string): void {
    const { vaultPath, desktop, prefs, sourceRoot, ignoreGitignore, indexFunctions } = this.state;
    if (!desktop || !vaultPath) return;
    const meta = buildVaultMeta(prefs, { sourceRoot: sourceRoot ?? this.storedSourceRoot, ignoreGitignore, indexFunctions });
    this.deps.invoke('save_vault_meta', { vault: vaultPath, meta }).catch((error) => this.deps.log(failure, error));
  }

  // ---- Notes and dialogs ----------------------------------------------------------------

  selectNote(id: string): void {
    this.notes.select(id);
  }

  /** The editors' one way to change a note: the active note gets the text and the time. */
  replaceActiveContent(content: string): void {
    const active = this.activeNote();
    if (!active || active.content === content || active.id in this.state.unreadable) return;
    this.typing = true;
    try {
      this.notes.setContent(active, content, this.deps.clock.now());
    } finally {
      this.typing = false;
    }
  }

  addNote = async (): Promise<void> => {
    await this.notesOps.addNote();
    this.focusEditor(true);
  };

  /** Opens a note for typing: it becomes active and the editor takes the focus. */
  openNote = (id: string): void => {
    this.selectNote(id);
    this.focusEditor(false);
  };

  /** Creates a note with the title (or opens the one stored under it) for typing. */
  createNoteTitled = async (title: string): Promise<void> => {
    await this.notesOps.createNote(title);
    this.focusEditor(true);
  };

  /**
   * The image files of the open vault, for the preview; null when the page cannot reach vault
   * files (browser mode, no vault open, or the listing failed).
   */
  listVaultImages = async (): Promise<readonly string[] | null> => {
    const vault = this.state.vaultPath;
    if (!this.deps.desktop || !vault) return null;
    try {
      const paths = await this.deps.invoke('list_vault_images', { vault });
      return Array.isArray(paths) ? paths.filter((path): path is string => typeof path === 'string') : null;
    } catch (error) {
      this.deps.log('listing the vault images failed', error);
      return null;
    }
  };

  /** Follows a wikilink target: opens the note it names, else creates that note. */
  openLinkTarget = async (target: string): Promise<void> => {
    const title = target.trim();
    if (title === '') return;
    const note = noteTitled(this.state.notes, title);
    if (note) this.openNote(note.id);
    else await this.createNoteTitled(title);
  };

  /** Opened notes of this window, most recent first. */
  recentNoteIds = (): readonly string[] => this.history.recentIds();

  goBack = (): void => this.stepHistory(this.history.back(this.noteExists));
  goForward = (): void => this.stepHistory(this.history.forward(this.noteExists));

  toggleEditorMode = (): void => {
    if (this.state.prefs.editorMode === 'edit') this.setEditorMode('preview');
    else this.focusEditor(false);
  };

  /** Switches to editing and asks the editor to take the focus (the panel does it once drawn). */
  focusEditor(atEnd: boolean): void {
    this.update({
      prefs: mergePrefs(this.state.prefs, { editorMode: 'edit' }),
      editorFocus: { serial: this.state.editorFocus.serial + 1, atEnd },
    });
  }

  private readonly noteExists = (id: string): boolean => this.noteIndex(this.state.notes).has(id);

  private stepHistory(id: string | null): void {
    if (id !== null) this.openNote(id);
  }
  startRename = (): void => this.notesOps.startRename();
  deleteActiveNote = (): Promise<void> => this.notesOps.deleteActiveNote();
  copyMcpConfig = (): Promise<void> => this.agents.copyMcpConfig();
  ensureAgentContract = (): Promise<void> => this.agents.ensureAgentContract();
  mergeAgentContract = (): Promise<void> => this.agents.mergeAgentContract();

  setDialog(name: DialogName, open: boolean): void {
    if (this.state.dialogs[name] === open) return;
    // Each opening of the wizard starts at its first step; a closing stops its copy timer.
    if (name === 'setup') this.setupWizard.reset();
    this.update({ dialogs: { ...this.state.dialogs, [name]: open } });
    // However the panel closes (its button, Escape, the backdrop), the function stage follows it.
    if (name === 'graph') this.deps.source.setGraphOpen(open);
    if (name === 'setup' && !open && !this.storage.isSetupCompleted()) this.storage.markSetupCompleted();
  }

  setSettingsOpen = (open: boolean): void => this.setDialog('settings', open);
  setSetupOpen = (open: boolean): void => this.setDialog('setup', open);
  setGraphOpen = (open: boolean): void => this.setDialog('graph', open);
  openSyncPanel = (): void => {
    this.setDialog('sync', true);
    void this.sync.opened();
  };
  togglePalette = (): void => this.setDialog('palette', !this.state.dialogs.palette);
  toggleSwitcher = (): void => this.setDialog('switcher', !this.state.dialogs.switcher);

  // ---- The one update path and what follows each change -------------------------------------

  private update(patch: Partial<WorkspaceState>): void {
    const before = this.state;
    this.state = { ...before, ...patch };
    this.react(before, this.state);
    for (const listener of [...this.listeners]) listener();
  }

  private react(before: WorkspaceState, after: WorkspaceState): void {
    const notesChanged = before.notes !== after.notes;
    if (notesChanged || before.vaultPath !== after.vaultPath) this.afterNotesChange(after);
    if (after.activeNoteId && before.activeNoteId !== after.activeNoteId) {
      this.storage.writeActiveNote(after.activeNoteId);
      this.history.visit(after.activeNoteId);
    }
    if (before.theme !== after.theme) {
      this.deps.ui.setThemeAttribute(after.theme);
      this.storage.writeTheme(after.theme);
    }
    if (before.vaultPath !== after.vaultPath) {
      this.showWindowTitle();
      void this.agents.refreshStatus();
    }
    const appStateChanged = before.vaultPath !== after.vaultPath || before.theme !== after.theme;
    if (after.restored && (appStateChanged || !before.restored)) this.saveAppState();
    if (after.restored && !before.restored) this.checkFirstRun();
    const prefsChanged = !samePrefs(before.prefs, after.prefs);
    if (prefsChanged) this.storage.writeUiPrefs(after.prefs);
    const sourceChanged =
      before.sourceRoot !== after.sourceRoot ||
      before.ignoreGitignore !== after.ignoreGitignore ||
      before.indexFunctions !== after.indexFunctions;
    if ((prefsChanged || sourceChanged) && this.settingsReady && after.desktop && after.vaultPath) this.settingsTimer.schedule();
  }

  private afterNotesChange(state: WorkspaceState): void {
    const vault = state.vaultPath;
    if (vault && state.desktop) {
      // The vault on disk is the record here; mirroring it into web storage would not fit.
      this.saves.schedule(vault, () => this.state.notes);
      return;
    }
    if (this.typing) {
      this.notesCacheTimer.schedule();
      // A key changed the active note alone: marking it is what a reset over the whole vault
      // would do, without reading every note on each key.
      const active = this.activeNote();
      if (active) this.saves.markSaved(active.id, active.content);
      return;
    }
    this.notesCacheTimer.cancel();
    this.storage.writeNotes(state.notes);
    this.saves.reset(state.notes);
  }

  private showWindowTitle(): void {
    const title = windowTitle(this.state.vaultPath);
    this.deps.ui.setDocumentTitle(title);
    if (!this.deps.desktop) return;
    this.deps.invoke('set_window_title', { title }).catch((error) => this.deps.log('Failed to set window title', error));
  }

  private saveAppState(): void {
    if (!this.deps.desktop) return;
    const state = { vaultPath: this.state.vaultPath, theme: this.state.theme };
    this.deps.invoke('save_app_state', { state }).catch((error) => this.deps.log('Failed to save app state', error));
  }

  private checkFirstRun(): void {
    if (this.firstRunChecked) return;
    this.firstRunChecked = true;
    if (!this.storage.isSetupCompleted() && !this.state.vaultPath) this.setDialog('setup', true);
  }

  private async resolveMcpPaths(): Promise<void> {
    try {
      const paths = (await this.deps.invoke('resolve_mcp_paths')) as Partial<McpLaunch>;
      this.update({
        mcp: {
          scriptPath: paths.scriptPath ?? null,
          projectDir: paths.projectDir ?? null,
          nodeCommand: paths.nodeCommand || 'node',
        },
      });
    } catch (error) {
      this.deps.log('Failed to resolve MCP paths', error);
    }
  }
}

interface NotesById {
  get(id: string): Note | undefined;
  has(id: string): boolean;
}

function sameNote(a: Note, b: Note): boolean {
  return a.id === b.id && a.title === b.title && a.path === b.path && a.content === b.content && a.updatedAt === b.updatedAt;
}
