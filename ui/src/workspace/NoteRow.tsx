import { FileText } from 'lucide-react';
import type { CSSProperties, DragEvent, MouseEvent } from 'react';
import type { Note } from '../graph';

export interface NoteRowProps {
  note: Note;
  fileName: string;
  /** The note's folder path, "" at the vault root. */
  folder: string;
  depth: number;
  active: boolean;
  style: CSSProperties;
  onSelect(id: string): void;
  onDragStart(event: DragEvent, id: string): void;
  onMenu(event: MouseEvent, note: Note): void;
}

export function NoteRow(props: NoteRowProps) {
  const { note, folder, depth } = props;
  return (
    <button
      type="button"
      className={`noteItem${props.active ? ' active' : ''}${folder ? ' nested' : ''}`}
      style={{ ...props.style, paddingLeft: 11 + 14 * depth }}
      draggable
      aria-current={props.active ? 'true' : undefined}
      title={note.path}
      onClick={() => props.onSelect(note.id)}
      onDragStart={(event) => props.onDragStart(event, note.id)}
      onContextMenu={(event) => props.onMenu(event, note)}
    >
      <FileText className="noteItemIcon" size={15} aria-hidden="true" />
      <span className="noteItemText">
        <span className="treeRowName">{props.fileName}</span>
        {folder && <span className="noteItemFolder">{folder}</span>}
      </span>
    </button>
  );
}
