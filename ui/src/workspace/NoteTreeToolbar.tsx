import {
  ArrowDownAZ,
  ArrowDownZA,
  ChevronsDownUp,
  ChevronsUpDown,
  ClockArrowDown,
  ClockArrowUp,
  FilePlus,
  FolderPlus,
} from 'lucide-react';
import type { ReactNode } from 'react';
import { sortButtonTitles, type SortKey, type TreeSort } from './noteTree';

export interface NoteTreeToolbarProps {
  sort: TreeSort;
  /** null when the tree has no folder; otherwise whether any folder is collapsed. */
  anyCollapsed: boolean | null;
  extra: ReactNode;
  onNewNote(): void;
  onNewFolder(): void;
  onSort(key: SortKey): void;
  onCollapseAll(): void;
  onExpandAll(): void;
}

export function NoteTreeToolbar(props: NoteTreeToolbarProps) {
  const { sort, anyCollapsed } = props;
  const titles = sortButtonTitles(sort);
  const TitleIcon = sort.key === 'title' && sort.direction === 'desc' ? ArrowDownZA : ArrowDownAZ;
  const UpdatedIcon = sort.key === 'updated' && sort.direction === 'asc' ? ClockArrowUp : ClockArrowDown;
  const collapseTitle = anyCollapsed ? 'Expand folders' : 'Collapse folders';
  return (
    <div className="noteTreeToolbar" role="toolbar" aria-label="Note tree controls">
      <button type="button" className="treeToolButton primary" title="New note" aria-label="New note" onClick={props.onNewNote}>
        <FilePlus size={15} />
      </button>
      <button type="button" className="treeToolButton" title="New folder" aria-label="New folder" onClick={props.onNewFolder}>
        <FolderPlus size={15} />
      </button>
      <button
        type="button"
        className="treeToolButton"
        title={titles.title}
        aria-label={titles.title}
        aria-pressed={sort.key === 'title'}
        onClick={() => props.onSort('title')}
      >
        <TitleIcon size={15} />
      </button>
      <button
        type="button"
        className="treeToolButton"
        title={titles.updated}
        aria-label={titles.updated}
        aria-pressed={sort.key === 'updated'}
        onClick={() => props.onSort('updated')}
      >
        <UpdatedIcon size={15} />
      </button>
      {anyCollapsed !== null && (
        <button
          type="button"
          className="treeToolButton"
          title={collapseTitle}
          aria-label={collapseTitle}
          onClick={anyCollapsed ? props.onExpandAll : props.onCollapseAll}
        >
          {anyCollapsed ? <ChevronsUpDown size={15} /> : <ChevronsDownUp size={15} />}
        </button>
      )}
      <span className="toolbarSpacer" />
      {props.extra}
    </div>
  );
}
