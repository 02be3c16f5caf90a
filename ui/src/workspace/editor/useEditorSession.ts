import { useState, useSyncExternalStore } from 'react';
import { EditorSession, type EditorSessionState } from './EditorSession';

/** One editor session for the lifetime of the component, with its current state. */
export function useEditorSession(): [EditorSession, EditorSessionState] {
  const [session] = useState(() => new EditorSession());
  const state = useSyncExternalStore(session.subscribe, session.getState);
  return [session, state];
}
