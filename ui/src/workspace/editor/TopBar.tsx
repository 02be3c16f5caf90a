import { Code2, PencilRuler, SquarePen, Trash2 } from 'lucide-react';
import { IconButton } from './IconButton';
import { ModeSwitch } from './ModeSwitch';
import type { EditorKind, EditorMode } from './outlineNavigation';
import { RenameField } from './RenameField';
import './editor.css';

export interface TopBarProps {
  note: { path: string; title: string } | null;
  renaming: boolean;
  onStartRename: () => void;
  onCommitRename: (text: string) => void;
  onCancelRename: () => void;
  onDelete: () => void;
  kind: EditorKind;
  onToggleCodeEditor: () => void;
  toolsShown: boolean;
  onToggleTools: () => void;
  mode: EditorMode;
  onChooseMode: (mode: EditorMode) => void;
}

/** The active note's path and title, its actions and the mode switch. */
export function TopBar(props: TopBarProps) {
  const { note, kind, toolsShown } = props;
  const inCode = kind === 'code';
  return (
    <header className="topbar">
      <div className="topbarTitle">
        <div className="eyebrow">{note ? note.path : 'No note selected'}</div>
        {note && props.renaming ? (
          <RenameField title={note.title} onCommit={props.onCommitRename} onCancel={props.onCancelRename} />
        ) : (
          <h1>{note ? note.title : 'Open a vault or create a note'}</h1>
        )}
      </div>
      <div className="topbarActions">
        <IconButton label="Rename note" disabled={!note} onClick={props.onStartRename}>
          <SquarePen size={16} aria-hidden="true" />
        </IconButton>
        <IconButton label="Delete note" disabled={!note} onClick={props.onDelete}>
          <Trash2 size={16} aria-hidden="true" />
        </IconButton>
        <IconButton
          label={inCode ? 'Back to Markdown editor' : 'Open code editor'}
          disabled={!note}
          pressed={inCode}
          onClick={props.onToggleCodeEditor}
        >
          <Code2 size={16} aria-hidden="true" />
        </IconButton>
        <IconButton
          label={toolsShown ? 'Hide Markdown tools' : 'Show Markdown tools'}
          disabled={!note || inCode}
          pressed={toolsShown}
          onClick={props.onToggleTools}
        >
          <PencilRuler size={16} aria-hidden="true" />
        </IconButton>
        <ModeSwitch mode={props.mode} onChoose={props.onChooseMode} />
      </div>
    </header>
  );
}
