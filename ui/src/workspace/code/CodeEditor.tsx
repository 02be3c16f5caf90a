import { useLayoutEffect, useRef } from 'react';
import type { CodeLanguage } from './codeLanguages';
import type { CodeEditorTheme } from './codeEditorExtensions';
import { CodeEditorEngine } from './CodeEditorEngine';

export interface CodeEditorProps {
  value: string;
  language: CodeLanguage;
  /** Whether the surroundings are dark. */
  theme?: CodeEditorTheme;
  readOnly?: boolean;
  /** Called with the whole text after every change of the document. */
  onChange?: (text: string) => void;
  /** Called with the number of lint errors after every lint run. */
  onLintChange?: (errors: number) => void;
}

/** The code editor: one CodeMirror view with the language's support and lint. */
export function CodeEditor({ value, language, theme = 'dark', readOnly = false, onChange, onLintChange }: CodeEditorProps) {
  const hostRef = useRef<HTMLDivElement>(null);
  const engineRef = useRef<CodeEditorEngine | null>(null);
  const callbacks = useRef({ onChange, onLintChange });
  callbacks.current = { onChange, onLintChange };
  const initial = useRef({ value, language, theme, readOnly });

  useLayoutEffect(() => {
    const engine = new CodeEditorEngine(hostRef.current!, {
      ...initial.current,
      onChange: (text) => callbacks.current.onChange?.(text),
      onLintChange: (errors) => callbacks.current.onLintChange?.(errors),
    });
    engineRef.current = engine;
    return () => {
      engine.destroy();
      engineRef.current = null;
    };
  }, []);

  useLayoutEffect(() => engineRef.current?.configure({ language, theme, readOnly }), [language, theme, readOnly]);
  useLayoutEffect(() => engineRef.current?.setValue(value), [value]);

  return <div className="editorHost codeEditorHost" ref={hostRef} />;
}
