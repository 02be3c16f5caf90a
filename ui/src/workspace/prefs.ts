// The editor mode and the graph view settings: read from the web-storage preferences at
// start-up, from the vault's settings when a vault opens, and written back to both.

export type EditorMode = 'edit' | 'preview';
export type GraphMode = 'local' | 'global';
export type GraphEngine = 'canvas2d' | 'force3d';
export type GraphOrigin = 'all' | 'notes' | 'repo';
export type GraphDepth = 1 | 2 | 3;

/** The UI preferences kept in `velloran.uiPrefs` and in the vault's settings. */
export interface UiPrefs {
  editorMode: EditorMode;
  graphMode: GraphMode;
  graphEngine: GraphEngine;
  graphOrigin: GraphOrigin;
  graphDepth: GraphDepth;
  graphNodeType: string;
  graphEdgeType: string;
  graphProvenance: string;
}

/** The vault's settings record as the native core stores it; null means "not set". */
export interface VaultMeta {
  sourceRoot: string | null;
  ignoreGitignore: boolean | null;
  indexFunctions: boolean | null;
  editorMode: string | null;
  graphMode: string | null;
  graphEngine: string | null;
  graphOrigin: string | null;
  graphDepth: number | null;
  graphNodeType: string | null;
  graphEdgeType: string | null;
  graphProvenance: string | null;
}

export const DEFAULT_PREFS: UiPrefs = {
  editorMode: 'edit',
  graphMode: 'local',
  graphEngine: 'canvas2d',
  graphOrigin: 'all',
  graphDepth: 1,
  graphNodeType: 'all',
  graphEdgeType: 'all',
  graphProvenance: 'all',
};

type Choices = { [K in keyof UiPrefs]: (value: unknown) => value is UiPrefs[K] };

function oneOf<T>(...allowed: T[]) {
  return (value: unknown): value is T => allowed.includes(value as T);
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

const VALID: Choices = {
  editorMode: oneOf<EditorMode>('edit', 'preview'),
  graphMode: oneOf<GraphMode>('local', 'global'),
  graphEngine: oneOf<GraphEngine>('canvas2d', 'force3d'),
  graphOrigin: oneOf<GraphOrigin>('all', 'notes', 'repo'),
  graphDepth: oneOf<GraphDepth>(1, 2, 3),
  graphNodeType: nonEmptyText,
  graphEdgeType: nonEmptyText,
  graphProvenance: nonEmptyText,
};

const PREF_KEYS = Object.keys(VALID) as (keyof UiPrefs)[];

/** Takes every valid value from `source` over `base`; anything else keeps the base value. */
export function mergePrefs(base: UiPrefs, source: Record<string, unknown>): UiPrefs {
  const merged: Record<string, unknown> = { ...base };
  for (const key of PREF_KEYS) if (VALID[key](source[key])) merged[key] = source[key];
  return merged as unknown as UiPrefs;
}

/** The stored preferences text read over the defaults; missing or broken text reads as none. */
export function readUiPrefs(text: string | null): UiPrefs {
  return mergePrefs(DEFAULT_PREFS, parseObject(text));
}

/** The JSON object a text holds, or an empty object for anything else. */
export function parseObject(text: string | null): Record<string, unknown> {
  if (text === null) return {};
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

/** True when two preference sets hold the same values. */
export function samePrefs(a: UiPrefs, b: UiPrefs): boolean {
  return PREF_KEYS.every((key) => a[key] === b[key]);
}

/** The source options of a settings record; unset reads as functions on, gitignore honoured. */
export function sourceOptionsFromMeta(meta: Partial<VaultMeta>): { indexFunctions: boolean; ignoreGitignore: boolean } {
  return {
    indexFunctions: typeof meta.indexFunctions === 'boolean' ? meta.indexFunctions : true,
    ignoreGitignore: typeof meta.ignoreGitignore === 'boolean' ? meta.ignoreGitignore : false,
  };
}

/** The full settings record written for a vault. */
export function buildVaultMeta(
  prefs: UiPrefs,
  source: { sourceRoot: string | null; ignoreGitignore: boolean; indexFunctions: boolean },
): VaultMeta {
  return {
    sourceRoot: source.sourceRoot,
    ignoreGitignore: source.ignoreGitignore,
    indexFunctions: source.indexFunctions,
    ...prefs,
  };
}
