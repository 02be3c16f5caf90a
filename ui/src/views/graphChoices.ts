// The choices of the panel's button groups and filter selects, with the texts they show.

import type { GraphEngine, GraphMode, GraphOrigin } from '../workspace/prefs';

export interface Choice<T> {
  value: T;
  label: string;
}

export const MODE_CHOICES: Choice<GraphMode>[] = [
  { value: 'local', label: 'Local graph' },
  { value: 'global', label: 'Global graph' },
];

export const ENGINE_CHOICES: Choice<GraphEngine>[] = [
  { value: 'canvas2d', label: 'Canvas 2D engine' },
  { value: 'force3d', label: '3D force engine' },
];

export const ORIGIN_CHOICES: Choice<GraphOrigin>[] = [
  { value: 'all', label: 'Notes and repo' },
  { value: 'notes', label: 'Notes only' },
  { value: 'repo', label: 'Repo only' },
];

export const NODE_TYPE_CHOICES: Choice<string>[] = [
  { value: 'all', label: 'All nodes' },
  { value: 'note', label: 'Notes' },
  { value: 'file', label: 'Files' },
  { value: 'folder', label: 'Folders' },
  { value: 'symbol', label: 'Symbols' },
  { value: 'tag', label: 'Tags' },
  { value: 'component', label: 'Components' },
  { value: 'decision', label: 'Decisions' },
  { value: 'artifact', label: 'Artifacts' },
];

const asWritten = (values: string[]): Choice<string>[] => values.map((value) => ({ value, label: value }));

export const EDGE_TYPE_CHOICES = asWritten([
  'all',
  'contains',
  'defines',
  'imports',
  'calls',
  'links_to',
  'tagged_with',
  'references',
  'depends_on',
  'documents',
  'related_to',
]);

export const PROVENANCE_CHOICES = asWritten(['all', 'extracted', 'inferred', 'manual']);

export const DEPTH_CHOICES: Choice<number>[] = [1, 2, 3].map((value) => ({ value, label: String(value) }));
