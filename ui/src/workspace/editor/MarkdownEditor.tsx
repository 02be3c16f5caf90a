import type { Extension } from '@codemirror/state';
import { forwardRef, useEffect, useImperativeHandle, useLayoutEffect, useRef } from 'react';
import { MarkdownEditorEngine, type MarkdownEditorHandle } from './MarkdownEditorEngine';

export interface MarkdownEditorProps {
  /** The text to show. */
  value: string;
  /** Called with the whole text after every change the user makes. */
  onChange: (text: string) => void;
  /** Set while paste prompts are switched off for this window; read by the paste handler. */
  suppressPastePrompt: boolean;
  /** Identity of the document (the note id): a new key starts a fresh undo history. */
  documentKey?: string;
  /** Extra editor behaviour, such as the paste handler. Keep the value stable between renders. */
  extensions?: Extension;
}

const NO_EXTENSIONS: Extension = [];

/** The Markdown editor: one CodeMirror view, kept while only its value changes. */
export const MarkdownEditor = forwardRef<MarkdownEditorHandle, MarkdownEditorProps>(function MarkdownEditor(
  // suppressPastePrompt is read by the paste handler that the owner passes in `extensions`.
  { value, onChange, documentKey, extensions = NO_EXTENSIONS },
  ref,
) {
  const hostRef = useRef<HTMLDivElement>(null);
  const engineRef = useRef<MarkdownEditorEngine | null>(null);
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  const initial = useRef({ value, documentKey, extensions });
  // Compared with what the engine holds now, not with the first value: going back to the
  // first extensions after another set must reconfigure too.
  const appliedExtensions = useRef(extensions);

  useLayoutEffect(() => {
    const engine = new MarkdownEditorEngine(hostRef.current!, {
      ...initial.current,
      onChange: (text) => onChangeRef.current(text),
    });
    engineRef.current = engine;
    return () => {
      engine.destroy();
      engineRef.current = null;
    };
  }, []);

  // After every render, not only when the value changed since the last one: the owner does not
  // render for the keys typed here, so a value from elsewhere may equal the one it gave last
  // time while the editor has moved on. The engine compares with what it holds.
  useLayoutEffect(() => {
    engineRef.current?.update(value, documentKey);
  });

  useEffect(() => {
    if (extensions === appliedExtensions.current) return;
    appliedExtensions.current = extensions;
    engineRef.current?.setExtensions(extensions);
  }, [extensions]);

  useImperativeHandle(
    ref,
    () => ({
      applyFormat: (format) => engineRef.current?.applyFormat(format),
      focus: () => engineRef.current?.focus(),
      scrollToLine: (line) => engineRef.current?.scrollToLine(line),
    }),
    [],
  );

  return <div className="editorHost" ref={hostRef} />;
});
