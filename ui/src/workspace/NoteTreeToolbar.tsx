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
      <ToolButton title="New note" primary onClick={props.onNewNote}>
        <FilePlus size={15} />
      </ToolButton>
      <ToolButton title="New folder" onClick={props.onNewFolder}>
        <FolderPlus size={15} />
      </ToolButton>
      <ToolButton title={titles.title} pressed={sort.key === 'title'} onClick={() => props.onSort('title')}>
        <TitleIcon size={15} />
      </ToolButton>
      <ToolButton title={titles.updated} pressed={sort.key === 'updated'} onClick={() => props.onSort('updated')}>
        <UpdatedIcon size={15} />
      </ToolButton>
      {anyCollapsed !== null && (
        <ToolButton title={collapseTitle} onClick={anyCollapsed ? props.onExpandAll : props.onCollapseAll}>
          {anyCollapsed ? <ChevronsUpDown size={15} /> : <ChevronsDownUp size={15} />}
        </ToolButton>
      )}
      <span className="toolbarSpacer" />
      {props.extra}
    </div>
  );
}

interface ToolButtonProps {
  /** The title and the label. */
  title: string;
  primary?: boolean;
  pressed?: boolean;
  onClick(): void;
  children: ReactNode;
}

function ToolButton({ title, primary, pressed, onClick, children }: ToolButtonProps) {
  return (
    <button
      type="button"
      className={`treeToolButton${primary ? ' primary' : ''}`}
      title={title}
      aria-label={title}
      aria-pressed={pressed}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
