import type { EditorWorkspace } from '../editor/editorWorkspace';
import type { CodeEditorTheme } from './codeEditorExtensions';
import { CodeEditorSurface } from './CodeEditorSurface';

export interface NoteCodeEditorSurfaceProps {
  workspace: EditorWorkspace;
  theme: CodeEditorTheme;
  onBackToMarkdown: () => void;
}

/** The code editor surface bound to the active note; it opens afresh for every note. */
export default function NoteCodeEditorSurface({ workspace, theme, onBackToMarkdown }: NoteCodeEditorSurfaceProps) {
  const note = workspace.activeNote();
  if (!note) return null;
  return (
    <CodeEditorSurface
      key={note.id}
      note={note}
      theme={theme}
      currentContent={() => workspace.activeNote()?.content ?? note.content}
      onChangeContent={(content) => workspace.replaceActiveContent(content)}
      onBackToMarkdown={onBackToMarkdown}
    />
  );
}
