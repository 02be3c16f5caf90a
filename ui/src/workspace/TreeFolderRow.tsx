import { ChevronDown, ChevronRight, Folder, FolderOpen } from 'lucide-react';
import type { CSSProperties, DragEvent, MouseEvent } from 'react';
import type { FolderEntry } from './noteTree';

export interface TreeFolderRowProps {
  folder: FolderEntry;
  depth: number;
  expanded: boolean;
  dropTarget: boolean;
  style: CSSProperties;
  onToggle(path: string): void;
  onDragOverFolder(event: DragEvent, path: string): void;
  onDragLeaveFolder(event: DragEvent): void;
  onDropOnFolder(event: DragEvent, path: string): void;
  onMenu(event: MouseEvent, path: string): void;
}

export function TreeFolderRow(props: TreeFolderRowProps) {
  const { folder, depth, expanded } = props;
  const Chevron = expanded ? ChevronDown : ChevronRight;
  const Icon = expanded ? FolderOpen : Folder;
  return (
    <button
      type="button"
      className={`treeFolderRow${props.dropTarget ? ' dropTarget' : ''}`}
      style={{ ...props.style, paddingLeft: 11 + 14 * depth }}
      aria-expanded={expanded}
      title={folder.path}
      onClick={() => props.onToggle(folder.path)}
      onDragOver={(event) => props.onDragOverFolder(event, folder.path)}
      onDragLeave={props.onDragLeaveFolder}
      onDrop={(event) => props.onDropOnFolder(event, folder.path)}
      onContextMenu={(event) => props.onMenu(event, folder.path)}
    >
      <Chevron className="treeChevron" size={14} aria-hidden="true" />
      <Icon className="treeFolderIcon" size={15} aria-hidden="true" />
      <span className="treeRowName">{folder.name}</span>
    </button>
  );
}
