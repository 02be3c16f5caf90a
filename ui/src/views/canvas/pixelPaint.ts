// Painting into an RGBA pixel buffer by script: node discs and styled edge segments, anti-aliased
// and blended source-over as the canvas would. Without a GPU, the browser's per-call cost of a
// copied image or a stroked line (recording it, then rasterising it through its general filler)
// is far above the few hundred pixels a node or an edge of a moving frame touches; writing those
// pixels here and putting the frame as one image costs a fraction of it.

/** A buffer of `width` × `height` pixels, four bytes each (red, green, blue, opacity, not premultiplied). */
export interface Pixels {
  readonly width: number;
  readonly height: number;
  readonly data: Uint8ClampedArray;
  /** The same pixels as 32-bit words, where `data` starts on a whole word: opaque runs are written whole. */
  readonly words?: Uint32Array;
}

/** A view of `data` as 32-bit words, or undefined where it does not start on a whole word. */
export function pixelWords(data: Uint8ClampedArray): Uint32Array | undefined {
  return data.byteOffset % 4 === 0 ? new Uint32Array(data.buffer, data.byteOffset, data.length >> 2) : undefined;
}

/** A colour as red, green and blue bytes. */
export type Rgb = readonly [number, number, number];

/** `#rrggbb` as bytes. */
export function parseRgb(colour: string): Rgb {
  const value = Number.parseInt(colour.slice(1), 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

/** Blends colour `rgb` at opacity `alpha` (0 to 1) over pixel number `i` (source over). */
export function blendPixel(pixels: Pixels, i: number, rgb: Rgb, alpha: number): void {
  if (!(alpha > 0)) return;
  const { data, words } = pixels;
  const p = 4 * i;
  const below = data[p + 3];
  if (alpha >= 1 || below === 0) {
    const a = Math.min(1, alpha) * 255;
    if (words) {
      // The common case over clear ground: one word, rounded as the bytes would round.
      words[i] = LITTLE_ENDIAN
        ? (byte(rgb[0]) | (byte(rgb[1]) << 8) | (byte(rgb[2]) << 16) | (byte(a) << 24)) >>> 0
        : ((byte(rgb[0]) << 24) | (byte(rgb[1]) << 16) | (byte(rgb[2]) << 8) | byte(a)) >>> 0;
      return;
    }
    data[p] = rgb[0];
    data[p + 1] = rgb[1];
    data[p + 2] = rgb[2];
    data[p + 3] = a;
    return;
  }
  const kept = (below / 255) * (1 - alpha);
  const out = alpha + kept;
  data[p] = (rgb[0] * alpha + data[p] * kept) / out;
  data[p + 1] = (rgb[1] * alpha + data[p + 1] * kept) / out;
  data[p + 2] = (rgb[2] * alpha + data[p + 2] * kept) / out;
  data[p + 3] = out * 255;
}

/** A channel value from 0 to 255, rounded to a whole byte. */
function byte(value: number): number {
  return (value + 0.5) | 0;
}

/** How much of a pixel whose centre lies `d` from a disc's centre the disc of radius `r` covers. */
function discCover(r: number, d: number): number {
  return Math.min(1, Math.max(0, r + 0.5 - d));
}

/**
 * A node disc centred at (x, y), pixels: a disc of radius `outer` in `ring` with a disc of radius
 * `inner` in `fill` over it (the ring a stroked outline paints), the pair at opacity `alpha`.
 * An `inner` of 0 or less leaves only the ring colour.
 */
export function stampDisc(pixels: Pixels, x: number, y: number, outer: number, inner: number, ring: Rgb, fill: Rgb, alpha: number): void {
  const { width, height } = pixels;
  if (!(outer > 0) || !(alpha > 0)) return;
  const words = alpha >= 1 ? pixels.words : undefined;
  const reach = outer + 0.5;
  const y0 = Math.max(0, Math.ceil(y - reach - 0.5));
  const y1 = Math.min(height - 1, Math.floor(y + reach - 0.5));
  // Pixels whose centre lies this close to the centre are wholly the fill (or wholly the ring).
  const core = inner > 0 ? inner - 0.5 : outer - 0.5;
  const coreColour = inner > 0 ? fill : ring;
  const opaque = words ? packRgb(coreColour) : 0;
  const colour = RIM_COLOUR;
  for (let py = y0; py <= y1; py += 1) {
    const dy = py + 0.5 - y;
    const rowReach = reach * reach - dy * dy;
    if (rowReach <= 0) continue;
    const span = Math.sqrt(rowReach);
    const x0 = Math.max(0, Math.ceil(x - span - 0.5));
    const x1 = Math.min(width - 1, Math.floor(x + span - 0.5));
    // The row's run of core pixels, [c0, c1]; the pixels either side of it are the rim.
    const coreReach = core > 0 ? core * core - dy * dy : -1;
    const coreSpan = coreReach > 0 ? Math.sqrt(coreReach) : -1;
    const c0 = coreSpan >= 0 ? Math.max(x0, Math.ceil(x - coreSpan - 0.5)) : x1 + 1;
    const c1 = coreSpan >= 0 ? Math.min(x1, Math.floor(x + coreSpan - 0.5)) : x1;
    const row = py * width;
    for (let px = x0; px <= x1; px += 1) {
      if (px === c0 && c0 <= c1) {
        if (words) words.fill(opaque, row + c0, row + c1 + 1);
        else for (let q = c0; q <= c1; q += 1) blendPixel(pixels, row + q, coreColour, alpha);
        px = c1;
        continue;
      }
      const dx = px + 0.5 - x;
      const d = Math.sqrt(dx * dx + dy * dy);
      const ringCover = discCover(outer, d);
      if (ringCover <= 0) continue;
      const fillCover = inner > 0 ? Math.min(ringCover, discCover(inner, d)) : 0;
      // The fill over the ring, as one colour at the pair's combined opacity.
      const under = ringCover * (1 - fillCover);
      const share = 1 / (fillCover + under);
      colour[0] = (fill[0] * fillCover + ring[0] * under) * share;
      colour[1] = (fill[1] * fillCover + ring[1] * under) * share;
      colour[2] = (fill[2] * fillCover + ring[2] * under) * share;
      blendPixel(pixels, row + px, colour, (fillCover + under) * alpha);
    }
  }
}

/** An opaque colour as one 32-bit pixel in the platform's byte order. */
function packRgb([r, g, b]: Rgb): number {
  return LITTLE_ENDIAN ? (r | (g << 8) | (b << 16) | (255 << 24)) >>> 0 : ((r << 24) | (g << 16) | (b << 8) | 255) >>> 0;
}

export const LITTLE_ENDIAN = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;

/** Scratch space for one rim pixel's colour. */
const RIM_COLOUR: [number, number, number] = [0, 0, 0];

/** A dash pattern in pixels: `on` drawn, then `off` left out, from the segment's start. */
export interface Dash {
  on: number;
  off: number;
}

/** The length of the drawn parts of a pattern between 0 and `u` along a segment. */
function drawnUpTo(u: number, dash: Dash | null): number {
  if (!dash) return u;
  const period = dash.on + dash.off;
  const whole = Math.floor(u / period);
  return whole * dash.on + Math.min(u - whole * period, dash.on);
}

/**
 * A straight line from (x0, y0) to (x1, y1), `lineWidth` pixels wide with square-cut ends, in
 * `rgb` at opacity `alpha`, dashed when `dash` is given (the pattern starts at the first end).
 * Each pixel takes the share of its square the line covers, across the line and along it.
 */
export function strokeSegment(
  pixels: Pixels,
  x0: number,
  y0: number,
  x1: number,
  y1: number,
  lineWidth: number,
  rgb: Rgb,
  alpha: number,
  dash: Dash | null = null,
): void {
  if (![x0, y0, x1, y1, lineWidth].every(Number.isFinite) || !(alpha > 0) || !(lineWidth > 0)) return;
  const { width, height } = pixels;
  const length = Math.hypot(x1 - x0, y1 - y0);
  if (length === 0) return;
  const [ux, uy] = [(x1 - x0) / length, (y1 - y0) / length];
  const half = lineWidth / 2;
  // Walk the longer axis ("major") one pixel at a time; across it, the line's band spans `reach`
  // pixels either side of its centre.
  const steep = Math.abs(y1 - y0) > Math.abs(x1 - x0);
  const [a0, b0, a1, b1] = steep ? [y0, x0, y1, x1] : [x0, y0, x1, y1];
  const [majorSize, minorSize] = steep ? [height, width] : [width, height];
  const slope = (b1 - b0) / (a1 - a0);
  // A pixel is touched when its centre lies within half + 0.5 of the centre line, measured across it.
  const reach = (half + 0.5) * Math.sqrt(1 + slope * slope);
  const first = Math.max(0, Math.floor(Math.min(a0, a1) - half - 1));
  const last = Math.min(majorSize - 1, Math.ceil(Math.max(a0, a1) + half + 1));
  for (let a = first; a <= last; a += 1) {
    const centre = b0 + slope * (a + 0.5 - a0);
    const low = Math.max(0, Math.floor(centre - reach - 0.5));
    const high = Math.min(minorSize - 1, Math.ceil(centre + reach - 0.5));
    for (let b = low; b <= high; b += 1) {
      const px = steep ? b : a;
      const py = steep ? a : b;
      const rx = px + 0.5 - x0;
      const ry = py + 0.5 - y0;
      const along = rx * ux + ry * uy;
      const across = Math.abs(rx * uy - ry * ux);
      // Box-filtered coverage: the overlap of the pixel's unit span with the band, each way.
      const acrossCover = Math.min(across + 0.5, half) - Math.max(across - 0.5, -half);
      if (acrossCover <= 0) continue;
      const alongCover = drawnUpTo(Math.min(along + 0.5, length), dash) - drawnUpTo(Math.max(along - 0.5, 0), dash);
      if (alongCover <= 0) continue;
      blendPixel(pixels, py * width + px, rgb, Math.min(1, acrossCover) * Math.min(1, alongCover) * alpha);
    }
  }
}
