// The note tree's own state: sort, collapsed folders, the drop target and the context menu.
// It lives as long as the window and is not persisted.

import { INITIAL_SORT, nextSort, ancestorPaths, type SortKey, type TreeSort } from './noteTree';

export interface TreeMenu {
  kind: 'note' | 'folder';
  /** The note's id; the folder's path for a folder. */
  id: string;
  path: string;
  x: number;
  y: number;
}

export interface TreeViewState {
  sort: TreeSort;
  collapsed: ReadonlySet<string>;
  /** The folder under a dragged note ("" for the vault root), or null. */
  dropTarget: string | null;
  menu: TreeMenu | null;
}

export class NoteTreeModel {
  private state: TreeViewState;
  private readonly listeners = new Set<() => void>();

  constructor(collapsed: readonly string[]) {
    this.state = { sort: INITIAL_SORT, collapsed: new Set(collapsed), dropTarget: null, menu: null };
  }

  getState = (): TreeViewState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** A sort button was clicked. */
  chooseSort(key: SortKey): void {
    this.set({ sort: nextSort(this.state.sort, key) });
  }

  toggleFolder(path: string): void {
    const collapsed = new Set(this.state.collapsed);
    if (!collapsed.delete(path)) collapsed.add(path);
    this.set({ collapsed });
  }

  /** Collapses exactly the given folders (every folder the tree has now). */
  collapseAll(paths: readonly string[]): void {
    this.set({ collapsed: new Set(paths) });
  }

  expandAll(): void {
    this.set({ collapsed: new Set() });
  }

  /** Expands every ancestor of a folder so that it can be seen. */
  reveal(path: string): void {
    const collapsed = new Set(this.state.collapsed);
    for (const ancestor of ancestorPaths(path)) collapsed.delete(ancestor);
    this.set({ collapsed });
  }

  setDropTarget(dropTarget: string | null): void {
    if (dropTarget !== this.state.dropTarget) this.set({ dropTarget });
  }

  openMenu(menu: TreeMenu): void {
    this.set({ menu });
  }

  closeMenu(): void {
    if (this.state.menu) this.set({ menu: null });
  }

  private set(patch: Partial<TreeViewState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }
}
