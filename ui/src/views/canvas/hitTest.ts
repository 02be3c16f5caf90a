// Which node or edge lies under a canvas point, in screen space.

import type { ForceSimulation } from './simulation';
import { screenRadius, type ViewTransform } from './viewTransform';

/** A pointer this far beyond a node's circle still hits it. */
export const NODE_HIT_SLOP = 4;
/** A pointer closer than this to an edge's segment hits it. */
export const EDGE_HIT_DISTANCE = 6;

/** The nearest node whose circle (plus slop) holds the point; the first in model order on a tie; -1 for none. */
export function nodeAt(model: ForceSimulation, view: ViewTransform, px: number, py: number): number {
  let best = -1;
  let bestDistance = Infinity;
  for (let i = 0; i < model.count; i += 1) {
    const dx = model.x[i] * view.k + view.x - px;
    const dy = model.y[i] * view.k + view.y - py;
    const distance = Math.sqrt(dx * dx + dy * dy);
    if (distance < screenRadius(model.radius[i], view.k) + NODE_HIT_SLOP && distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

/** The edge whose segment is nearest to the point, when nearer than EDGE_HIT_DISTANCE; -1 for none. */
export function edgeAt(model: ForceSimulation, view: ViewTransform, px: number, py: number): number {
  let best = -1;
  let bestDistance = EDGE_HIT_DISTANCE;
  for (let e = 0; e < model.edgeCount; e += 1) {
    const a = model.edgeSource[e];
    const b = model.edgeTarget[e];
    const distance = segmentDistance(
      px,
      py,
      model.x[a] * view.k + view.x,
      model.y[a] * view.k + view.y,
      model.x[b] * view.k + view.x,
      model.y[b] * view.k + view.y,
    );
    if (distance < bestDistance) {
      best = e;
      bestDistance = distance;
    }
  }
  return best;
}

/** Distance from a point to a segment; a zero-length segment counts as length 1. */
export function segmentDistance(px: number, py: number, ax: number, ay: number, bx: number, by: number): number {
  const dx = bx - ax;
  const dy = by - ay;
  const lengthSquared = dx * dx + dy * dy || 1;
  const t = Math.min(1, Math.max(0, ((px - ax) * dx + (py - ay) * dy) / lengthSquared));
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}
