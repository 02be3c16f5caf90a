import { useEffect, useRef, useState } from 'react';
import { CodeEditor } from './CodeEditor';
import { CODE_LANGUAGES, isCodeLanguage, type CodeLanguage } from './codeLanguages';
import type { CodeEditorTheme } from './codeEditorExtensions';
import { lintCountText, noteWithCode, openCodeDocument, type CodeDocument } from './codeSurface';
import { formatCode } from './formatCode';
import './code.css';

export interface CodeEditorSurfaceProps {
  /** The note as it was when the surface opened. */
  note: { content: string; path: string };
  theme: CodeEditorTheme;
  /** The note's content as it is now, whose frontmatter every write keeps. */
  currentContent: () => string;
  onChangeContent: (content: string) => void;
  onBackToMarkdown: () => void;
}

/** The note's code in the code editor, with its language, Format and the lint count. */
export function CodeEditorSurface({ note, theme, currentContent, onChangeContent, onBackToMarkdown }: CodeEditorSurfaceProps) {
  const [document, setDocument] = useState(() => openCodeDocument(note.content, note.path));
  const [lintCount, setLintCount] = useState(0);
  const latest = useRef(document);
  const shown = useRef(true);
  useEffect(() => () => void (shown.current = false), []);

  const change = (next: CodeDocument, writeBack: boolean) => {
    latest.current = next;
    setDocument(next);
    if (writeBack) onChangeContent(noteWithCode(currentContent(), next));
  };
  const chooseLanguage = (language: CodeLanguage) => change({ ...latest.current, language }, latest.current.fenced);
  const format = async () => {
    const before = latest.current;
    const formatted = await formatCode(before.code, before.language);
    // Text typed while the formatter ran wins over its answer.
    if (!shown.current || formatted === before.code || latest.current !== before) return;
    change({ ...before, code: formatted }, true);
  };

  return (
    <div className="codeEditorSurface">
      <div className="codeEditorToolbar">
        <label>
          Language
          <select
            value={document.language}
            onChange={(event) => isCodeLanguage(event.target.value) && chooseLanguage(event.target.value)}
          >
            {CODE_LANGUAGES.map(({ id, label }) => (
              <option key={id} value={id}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <button type="button" onClick={() => void format()}>
          Format
        </button>
        <button type="button" onClick={onBackToMarkdown}>
          Markdown
        </button>
        <span className="codeLintMeta" title="Structural lint errors">
          {lintCountText(lintCount)}
        </span>
      </div>
      <CodeEditor
        value={document.code}
        language={document.language}
        theme={theme}
        onChange={(code) => change({ ...latest.current, code }, true)}
        onLintChange={setLintCount}
      />
    </div>
  );
}
