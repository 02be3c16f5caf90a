// How many canvas pixels a frame is drawn with. A still picture uses the device's pixels; a
// moving one is drawn into fewer and scaled up by the page. Without a GPU, the cost of a frame
// grows with its pixels (clearing, compositing) and with the lengths of its lines in pixels, and
// a 1,500-node layout at full size took two display frames to draw; in motion the softer
// picture is not seen, the steady frame rate is.

/** Canvas pixels a moving frame aims for, whatever the canvas's size on screen. */
export const DRAFT_PIXEL_BUDGET = 250_000;
/** A moving frame has at least this many canvas pixels per CSS pixel along each side. */
export const MIN_DRAFT_RATIO = 0.5;

/**
 * Canvas pixels per CSS pixel for a moving frame on a canvas of `width` × `height` CSS pixels:
 * the device ratio when the canvas is small enough, else the ratio that meets the pixel budget,
 * never below MIN_DRAFT_RATIO.
 */
export function draftPixelRatio(width: number, height: number, deviceRatio: number): number {
  const area = width * height;
  if (!(area > 0)) return deviceRatio;
  const fitting = Math.sqrt(DRAFT_PIXEL_BUDGET / area);
  return Math.min(deviceRatio, Math.max(MIN_DRAFT_RATIO, fitting));
}

/** The canvas's backing size in pixels for a CSS size and a pixel ratio (at least one pixel each way). */
export function backingSize(width: number, height: number, ratio: number): [number, number] {
  return [Math.max(1, Math.round(width * ratio)), Math.max(1, Math.round(height * ratio))];
}
