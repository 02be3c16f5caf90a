// The plain edges of a moving frame, drawn by script into a coverage mask and put on the canvas
// as one image. Without a GPU the browser strokes a long run of thin lines pixel by pixel through
// its general path filler; a 1,500-node layout before its first fit has about 1.4 million pixels
// of edges, which took longer than a display frame. Stepping along each line here (anti-aliased
// across its minor axis, the two pixels it passes between sharing its coverage) costs a fraction
// of that. All plain edges have one colour, so one coverage byte per pixel is all there is to keep.

import { LITTLE_ENDIAN, parseRgb, pixelWords } from './pixelPaint';

const FULL = 256;

/** Coverage of one colour over a canvas-sized grid, filled line by line, blended source-over. */
export class HairlineMask {
  width = 0;
  height = 0;
  coverage = new Uint8Array(0);

  /** Empties the mask, sized to `width` × `height` pixels. */
  reset(width: number, height: number): void {
    if (width !== this.width || height !== this.height) {
      this.width = width;
      this.height = height;
      this.coverage = new Uint8Array(width * height);
    } else {
      this.coverage.fill(0);
    }
  }

  /** One line one pixel wide, from (x0, y0) to (x1, y1) in pixels, at `alpha` (0 to 1). */
  line(x0: number, y0: number, x1: number, y1: number, alpha: number): void {
    if (!Number.isFinite(x0) || !Number.isFinite(y0) || !Number.isFinite(x1) || !Number.isFinite(y1)) return;
    // A line wholly beside the mask would still be stepped along its whole longer side.
    if (Math.max(x0, x1) < -1 || Math.max(y0, y1) < -1 || Math.min(x0, x1) > this.width + 1 || Math.min(y0, y1) > this.height + 1) return;
    const strength = Math.round(Math.min(1, Math.max(0, alpha)) * FULL);
    if (strength === 0) return;
    // Step along the longer axis ("major"), one pixel per step; the shorter one ("minor") moves by
    // the slope and splits the step's coverage between the two pixels it falls between.
    const steep = Math.abs(y1 - y0) > Math.abs(x1 - x0);
    let [a0, b0, a1, b1] = steep ? [y0, x0, y1, x1] : [x0, y0, x1, y1];
    if (a0 > a1) [a0, b0, a1, b1] = [a1, b1, a0, b0];
    const majorSize = steep ? this.height : this.width;
    const minorSize = steep ? this.width : this.height;
    const majorStride = steep ? this.width : 1;
    const minorStride = steep ? 1 : this.width;
    const slope = a1 === a0 ? 0 : (b1 - b0) / (a1 - a0);
    const first = Math.max(0, Math.round(a0));
    // Steps whose pixel centre lies on the line: from the one at or after its start to the one before its end.
    const last = Math.min(majorSize - 1, Math.round(a1) - 1);
    const cover = this.coverage;
    // Pixel centres sit at half coordinates: the minor position less one half is the upper pixel.
    let b = b0 + slope * (first + 0.5 - a0) - 0.5;
    for (let a = first; a <= last; a += 1, b += slope) {
      const lower = Math.floor(b);
      if (lower < -1 || lower >= minorSize) continue;
      const share = ((b - lower) * strength) | 0;
      const p = a * majorStride + lower * minorStride;
      if (lower >= 0) {
        const d = cover[p];
        cover[p] = d + (((255 - d) * (strength - share)) >> 8);
      }
      if (lower + 1 < minorSize) {
        const q = p + minorStride;
        const d = cover[q];
        cover[q] = d + (((255 - d) * share) >> 8);
      }
    }
  }

  /** Writes the mask as RGBA pixels of the colour `#rrggbb`, its coverage as their opacity. */
  paint(pixels: Uint8ClampedArray, colour: string): void {
    const [r, g, b] = parseRgb(colour);
    const cover = this.coverage;
    const count = Math.min(cover.length, pixels.length >> 2);
    const words = pixelWords(pixels);
    if (words) {
      // Whole pixels at once: the byte order of a 32-bit word is the platform's.
      if (LITTLE_ENDIAN) {
        const base = r | (g << 8) | (b << 16);
        for (let i = 0; i < count; i += 1) words[i] = (base | (cover[i] << 24)) >>> 0;
      } else {
        const base = ((r << 24) | (g << 16) | (b << 8)) >>> 0;
        for (let i = 0; i < count; i += 1) words[i] = (base | cover[i]) >>> 0;
      }
      return;
    }
    for (let i = 0; i < count; i += 1) {
      pixels[4 * i] = r;
      pixels[4 * i + 1] = g;
      pixels[4 * i + 2] = b;
      pixels[4 * i + 3] = cover[i];
    }
  }
}
