import { useCallback, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type DragEvent, type MouseEvent, type ReactNode } from 'react';
import type { Note } from '../graph';
import { NoteRow } from './NoteRow';
import {
  buildNoteTree,
  collapsedDuringSearch,
  filterNotes,
  folderPaths,
  INITIAL_SORT,
  noteCountText,
  searchNotes,
  visibleRows,
  type NoteSearch,
  type SortKey,
  type TreeRow,
} from './noteTree';
import { NoteTreeModel, type TreeMenu } from './noteTreeModel';
import { NoteTreeToolbar } from './NoteTreeToolbar';
import { TreeContextMenu, type TreeMenuAction } from './TreeContextMenu';
import { TreeFolderRow } from './TreeFolderRow';
import { useStore, useWorkspace } from './useWorkspace';
import { useVirtualRows } from './useVirtualRows';
import type { WorkspaceStore } from './store';

const FOLDER_ROW_PX = 30;
const NOTE_ROW_PX = 32;
const NESTED_NOTE_ROW_PX = 46;

function rowHeight(row: TreeRow): number {
  if (row.kind === 'folder') return FOLDER_ROW_PX;
  return row.folder ? NESTED_NOTE_ROW_PX : NOTE_ROW_PX;
}

export interface NoteTreeProps {
  /** Shown at the end of the toolbar. */
  toolbarExtra: ReactNode;
  /** Shown below the counter. */
  footer: ReactNode;
}

/** The sidebar's notes and folders; every operation it starts is the store's. */
export function NoteTree({ toolbarExtra, footer }: NoteTreeProps) {
  const store = useStore();
  const [model] = useState(() => {
    const { notes, folders, searchText } = store.getState();
    return new NoteTreeModel(folderPaths(buildNoteTree(filterNotes(notes, searchText), folders, INITIAL_SORT)));
  });
  const view = useSyncExternalStore(model.subscribe, model.getState);
  const withTimes = view.sort.key === 'updated';
  const notes = useTreeNotes(store, withTimes);
  const folders = useWorkspace((state) => state.folders);
  const searchText = useWorkspace((state) => state.searchText);
  const activeNoteId = useWorkspace((state) => state.activeNoteId);
  const collapseAllRequest = useWorkspace((state) => state.collapseAllRequest);
  const folderToReveal = useWorkspace((state) => state.folderToReveal);
  const search = useRef<NoteSearch | null>(null);
  const filtered = useMemo(() => (search.current = searchNotes(search.current, notes, searchText)).found, [notes, searchText]);
  const shown = useSameShape(filtered, withTimes);
  const tree = useMemo(() => buildNoteTree(shown, folders, view.sort), [shown, folders, view.sort]);
  const shownCollapsed = useMemo(
    () => collapsedDuringSearch(view.collapsed, filtered, searchText),
    [view.collapsed, filtered, searchText],
  );
  const rows = useMemo(() => visibleRows(tree, shownCollapsed), [tree, shownCollapsed]);
  const allFolders = useMemo(() => folderPaths(tree), [tree]);
  const activeId = useMemo(() => (notes.find((note) => note.id === activeNoteId) ?? notes[0])?.id, [notes, activeNoteId]);

  const requestSeen = useRef(collapseAllRequest);
  useLayoutEffect(() => {
    if (requestSeen.current === collapseAllRequest) return;
    requestSeen.current = collapseAllRequest;
    model.collapseAll(allFolders);
  }, [collapseAllRequest, allFolders, model]);
  useLayoutEffect(() => {
    if (folderToReveal) model.reveal(folderToReveal.path);
  }, [folderToReveal, model]);

  const listRef = useRef<HTMLElement>(null);
  const heights = useMemo(() => rows.map(rowHeight), [rows]);
  const { tops, total, start, end } = useVirtualRows(listRef, heights);

  const chooseSort = (key: SortKey) => {
    model.chooseSort(key);
    requestAnimationFrame(() => listRef.current?.scrollTo({ top: 0, behavior: 'smooth' }));
  };
  const drop = (event: DragEvent, folder: string) => {
    event.preventDefault();
    event.stopPropagation();
    model.setDropTarget(null);
    const id = event.dataTransfer.getData('text/plain');
    if (id) void store.notesOps.moveNote(id, folder);
  };
  const dragOver = (event: DragEvent, folder: string) => {
    event.preventDefault();
    event.stopPropagation();
    event.dataTransfer.dropEffect = 'move';
    model.setDropTarget(folder);
  };
  const openMenu = (event: MouseEvent, menu: Omit<TreeMenu, 'x' | 'y'>) => {
    event.preventDefault();
    event.stopPropagation();
    model.openMenu({ ...menu, x: event.clientX, y: event.clientY });
  };
  const closeMenu = useCallback(() => model.closeMenu(), [model]);

  return (
    <section
      className="noteTreePanel"
      onDragOver={(event) => dragOver(event, '')}
      onDragLeave={() => model.setDropTarget(null)}
      onDrop={(event) => drop(event, '')}
    >
      <NoteTreeToolbar
        sort={view.sort}
        anyCollapsed={allFolders.length === 0 ? null : allFolders.some((path) => view.collapsed.has(path))}
        extra={toolbarExtra}
        onNewNote={() => void store.addNote()}
        onNewFolder={() => store.setDialog('newFolder', true)}
        onSort={chooseSort}
        onCollapseAll={() => model.collapseAll(allFolders)}
        onExpandAll={() => model.expandAll()}
      />
      <nav ref={listRef} className={`noteList noteTree${view.dropTarget === '' ? ' dropTarget' : ''}`} aria-label="Notes">
        <div className="noteTreeRows" style={{ height: total }}>
          {rows.slice(start, end).map((row, offset) => {
            const index = start + offset;
            const style = { top: tops[index], height: heights[index] };
            if (row.kind === 'folder') {
              return (
                <TreeFolderRow
                  key={`folder:${row.folder.path}`}
                  folder={row.folder}
                  depth={row.depth}
                  expanded={row.expanded}
                  dropTarget={view.dropTarget === row.folder.path}
                  style={style}
                  onToggle={(path) => model.toggleFolder(path)}
                  onDragOverFolder={dragOver}
                  onDragLeaveFolder={(event) => {
                    event.stopPropagation();
                    model.setDropTarget(null);
                  }}
                  onDropOnFolder={drop}
                  onMenu={(event, path) => openMenu(event, { kind: 'folder', id: path, path })}
                />
              );
            }
            return (
              <NoteRow
                key={`note:${row.note.id}`}
                note={row.note}
                fileName={row.fileName}
                folder={row.folder}
                depth={row.depth}
                active={row.note.id === activeId}
                style={style}
                onSelect={(id) => store.openNote(id)}
                onDragStart={startDrag}
                onMenu={(event, note: Note) => {
                  openMenu(event, { kind: 'note', id: note.id, path: note.path });
                }}
              />
            );
          })}
        </div>
      </nav>
      <div className="noteTreeFooter">
        <span className="noteTreeCounter">{noteCountText(shown.length)}</span>
        {footer}
      </div>
      {view.menu && <TreeContextMenu menu={view.menu} onClose={closeMenu} onChoose={(action, menu) => runMenuAction(store, action, menu)} />}
    </section>
  );
}

/**
 * True when both lists hold the same notes by id, path and title (and time, when asked) in the
 * same order. Runs on every key typed, over the whole vault: a plain loop that passes over the
 * unchanged notes by identity, with no call per note.
 */
function sameShape(before: readonly Note[], after: readonly Note[], withTimes: boolean): boolean {
  if (before.length !== after.length) return false;
  for (let index = 0; index < after.length; index += 1) {
    const old = before[index];
    const note = after[index];
    if (old === note) continue;
    if (old.id !== note.id || old.path !== note.path || old.title !== note.title) return false;
    if (withTimes && old.updatedAt !== note.updatedAt) return false;
  }
  return true;
}

/**
 * The workspace's notes as the tree needs them: the previous list while the notes keep their
 * shape and no search reads their text. A key typed into a note changes only its text, which
 * the tree does not show, so the tree (and its toolbar) does not even render again for it.
 */
function useTreeNotes(store: WorkspaceStore, withTimes: boolean): readonly Note[] {
  const last = useRef<readonly Note[] | null>(null);
  return useSyncExternalStore(store.subscribe, () => {
    const { notes, searchText } = store.getState();
    const previous = last.current;
    if (previous && searchText.trim() === '' && sameShape(previous, notes, withTimes)) return previous;
    last.current = notes;
    return notes;
  });
}

/** The previous list while the shown notes keep their shape (a search hit whose text changed). */
function useSameShape(notes: readonly Note[], withTimes: boolean): readonly Note[] {
  const previous = useRef(notes);
  if (!sameShape(previous.current, notes, withTimes)) previous.current = notes;
  return previous.current;
}

function startDrag(event: DragEvent, id: string): void {
  event.dataTransfer.setData('text/plain', id);
  event.dataTransfer.effectAllowed = 'move';
}

function runMenuAction(store: WorkspaceStore, action: TreeMenuAction, menu: TreeMenu): void {
  const ops = store.notesOps;
  const isNote = menu.kind === 'note';
  switch (action) {
    case 'rename':
      return isNote ? ops.startRename(menu.id) : void ops.renameFolder(menu.path);
    case 'delete':
      return void (isNote ? ops.deleteNote(menu.id) : ops.deleteFolder(menu.path));
    case 'duplicate':
      return void (isNote ? ops.duplicateNote(menu.id) : ops.duplicateFolder(menu.path));
    case 'reveal':
      return void ops.revealItem(menu.path);
    case 'copyPath':
      return void ops.copyPath(menu.path);
  }
}
