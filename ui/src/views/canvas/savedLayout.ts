// The saved layout: where each node was last placed, kept per vault and shared by the 2D and
// 3D views. Positions live in a Map so that the stored order (which decides what the entry cap
// keeps) is exactly the insertion order, whatever the ids look like.

/** The engine that committed positions last. */
export type LayoutEngine = 'canvas2d' | 'force3d' | 'mixed';

export interface LayoutPosition {
  x: number;
  y: number;
  z?: number;
}

/** Node id → position, in stored order. */
export type LayoutPositions = ReadonlyMap<string, LayoutPosition>;

export interface SavedLayout {
  version: 1;
  /** ISO-8601 time of the last merge. */
  updatedAt: string;
  engine?: LayoutEngine;
  nodes: LayoutPositions;
}

/** The most node entries a saved layout keeps. */
export const LAYOUT_ENTRY_CAP = 4000;

const LAYOUT_VERSION = 1;
const ENGINES: readonly LayoutEngine[] = ['canvas2d', 'force3d', 'mixed'];

/** A number, or numeric text, as a finite number; anything else (blank text, null, booleans) as null. */
function finiteNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string' || value.trim() === '') return null;
  const parsed = Number(value);
  return Number.isFinite(parsed) ? parsed : null;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function readPosition(value: unknown): LayoutPosition | null {
  if (!isRecord(value)) return null;
  const x = finiteNumber(value.x);
  const y = finiteNumber(value.y);
  if (x === null || y === null) return null;
  const z = 'z' in value ? finiteNumber(value.z) : null;
  return z === null ? { x, y } : { x, y, z };
}

/**
 * Reads a stored layout text. Anything that is not a version-1 layout object gives null; single
 * entries without a usable x and y are dropped and the rest kept.
 */
export function parseSavedLayout(text: string, now: Date = new Date()): SavedLayout | null {
  if (text.trim() === '') return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(value) || value.version !== LAYOUT_VERSION || !isRecord(value.nodes)) return null;
  const nodes = new Map<string, LayoutPosition>();
  for (const [id, entry] of Object.entries(value.nodes)) {
    const position = readPosition(entry);
    if (position) nodes.set(id, position);
  }
  const layout: SavedLayout = {
    version: LAYOUT_VERSION,
    updatedAt: typeof value.updatedAt === 'string' ? value.updatedAt : now.toISOString(),
    nodes,
  };
  const engine = value.engine as LayoutEngine;
  if (ENGINES.includes(engine)) layout.engine = engine;
  return layout;
}

/**
 * Merges committed positions into the layout: committed ids replace their entries in place and
 * new ones are appended. Over the cap, every committed id stays (committed first, then the
 * others in stored order until the cap is reached), so what the user just arranged is never lost.
 */
export function mergeSavedLayout(
  current: SavedLayout | null,
  committed: LayoutPositions,
  engine: LayoutEngine,
  now: Date = new Date(),
): SavedLayout {
  const merged = new Map(current?.nodes ?? []);
  for (const [id, position] of committed) merged.set(id, position);
  return { version: LAYOUT_VERSION, updatedAt: now.toISOString(), engine, nodes: capEntries(merged, committed) };
}

function capEntries(merged: Map<string, LayoutPosition>, committed: LayoutPositions): LayoutPositions {
  if (merged.size <= LAYOUT_ENTRY_CAP) return merged;
  const kept = new Map(committed);
  for (const [id, position] of merged) {
    if (kept.size >= LAYOUT_ENTRY_CAP) break;
    if (!kept.has(id)) kept.set(id, position);
  }
  return kept;
}

/** The compact JSON text of a layout, as it is stored. */
export function serializeSavedLayout(layout: SavedLayout): string {
  const nodes: Record<string, LayoutPosition> = {};
  for (const [id, position] of layout.nodes) {
    // Defined as an own property, so an id such as "__proto__" is stored like any other.
    Object.defineProperty(nodes, id, { value: position, enumerable: true, writable: true, configurable: true });
  }
  const record: Record<string, unknown> = { version: layout.version, updatedAt: layout.updatedAt };
  if (layout.engine) record.engine = layout.engine;
  record.nodes = nodes;
  return JSON.stringify(record);
}
