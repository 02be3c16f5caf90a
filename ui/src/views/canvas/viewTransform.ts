// The view transform (screen = world × k + translation) and the operations that move it.

export const ZOOM_STEP = 1.12;
export const MIN_ZOOM = 0.1;
export const MAX_ZOOM = 5;
export const FIT_MARGIN = 60;
export const MIN_FIT_SCALE = 0.15;
export const MAX_FIT_SCALE = 2;
/** Selecting a node zooms in to at least this scale. */
export const FOCUS_SCALE = 1.1;

export interface ViewTransform {
  x: number;
  y: number;
  k: number;
}

const clamp = (value: number, low: number, high: number): number => Math.min(high, Math.max(low, value));

/** Screen radius for a world radius: node size follows the zoom only within [0.6, 1.4]. */
export function screenRadius(base: number, k: number): number {
  return base * clamp(k, 0.6, 1.4);
}

/**
 * One wheel step about a canvas point: in when the wheel moves up (negative delta), out
 * otherwise, keeping the world point under the pointer where it is.
 */
export function zoomAbout(view: ViewTransform, px: number, py: number, deltaY: number): ViewTransform {
  const k = clamp(deltaY < 0 ? view.k * ZOOM_STEP : view.k / ZOOM_STEP, MIN_ZOOM, MAX_ZOOM);
  const worldX = (px - view.x) / view.k;
  const worldY = (py - view.y) / view.k;
  return { x: px - worldX * k, y: py - worldY * k, k };
}

/**
 * The transform that shows every finite position within the canvas less the margin, centred;
 * null when there is nothing to fit.
 */
export function fitTransform(
  x: Float64Array,
  y: Float64Array,
  count: number,
  width: number,
  height: number,
  margin = FIT_MARGIN,
): ViewTransform | null {
  if (count === 0 || width <= 0) return null;
  let minX = Infinity;
  let maxX = -Infinity;
  let minY = Infinity;
  let maxY = -Infinity;
  for (let i = 0; i < count; i += 1) {
    if (!Number.isFinite(x[i]) || !Number.isFinite(y[i])) continue;
    minX = Math.min(minX, x[i]);
    maxX = Math.max(maxX, x[i]);
    minY = Math.min(minY, y[i]);
    maxY = Math.max(maxY, y[i]);
  }
  if (minX > maxX) return null;
  const spanX = maxX - minX || 1;
  const spanY = maxY - minY || 1;
  const k = clamp(Math.min((width - 2 * margin) / spanX, (height - 2 * margin) / spanY), MIN_FIT_SCALE, MAX_FIT_SCALE);
  return { x: width / 2 - ((minX + maxX) / 2) * k, y: height / 2 - ((minY + maxY) / 2) * k, k };
}

/** The transform that centres a world point at a scale of at least FOCUS_SCALE. */
export function centreOn(view: ViewTransform, wx: number, wy: number, width: number, height: number): ViewTransform {
  const k = Math.max(view.k, FOCUS_SCALE);
  return { x: width / 2 - wx * k, y: height / 2 - wy * k, k };
}
