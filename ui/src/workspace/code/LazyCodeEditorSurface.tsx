// The code editor, its languages and the formatter are loaded when the surface is first shown,
// in their own chunks, so start-up does not pay for them.

import { lazy, Suspense } from 'react';
import type { NoteCodeEditorSurfaceProps } from './NoteCodeEditorSurface';

const NoteCodeEditorSurface = lazy(() => import('./NoteCodeEditorSurface'));

export function LazyCodeEditorSurface(props: NoteCodeEditorSurfaceProps) {
  return (
    <Suspense fallback={<p className="editorLoading">Loading code editor…</p>}>
      <NoteCodeEditorSurface {...props} />
    </Suspense>
  );
}

/** The app theme as the code editor sees it: only whether the surroundings are light. */
export function codeEditorTheme(appTheme: string): 'dark' | 'light' {
  return appTheme === 'light' || appTheme === 'paper' ? 'light' : 'dark';
}
