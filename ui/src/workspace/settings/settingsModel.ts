// What the settings cards show and allow, from the workspace state; the cards only render it.

import type { WorkspaceState } from '../store';

/** The product's web page, named in About and opened outside the app. */
export const PRODUCT_SITE = 'https://velloran.app';

export const NO_REPO_TEXT = 'Open a repo to change these.';

export interface IndexingControls {
  /** The line shown above the options, or null. */
  note: string | null;
  functionsDisabled: boolean;
  gitignoreDisabled: boolean;
}

/**
 * The two indexing options: both need a source root and wait for a walk; the gitignore option
 * also waits for a function run, which reads the files it would change.
 */
export function indexingControls(state: Pick<WorkspaceState, 'sourceRoot' | 'source'>): IndexingControls {
  const attached = state.sourceRoot !== null;
  const { walking, running } = state.source;
  const functionRun = running && !walking;
  return {
    note: attached ? null : NO_REPO_TEXT,
    functionsDisabled: !attached || walking,
    gitignoreDisabled: !attached || walking || functionRun,
  };
}

/** The swatch's fill: the theme's page colour, then its primary, on the diagonal. */
export function swatchFill(theme: { page: string; primary: string }): string {
  return `linear-gradient(135deg, ${theme.page} 0%, ${theme.page} 55%, ${theme.primary} 100%)`;
}
