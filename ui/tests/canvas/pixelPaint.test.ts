import { describe, expect, it } from 'vitest';
import { blendPixel, pixelWords, stampDisc, strokeSegment, type Pixels, type Rgb } from '../../src/views/canvas/pixelPaint';

const RING: Rgb = [10, 14, 22];
const FILL: Rgb = [78, 121, 167];
const WHITE: Rgb = [255, 255, 255];

function buffer(width: number, height: number): Pixels {
  const data = new Uint8ClampedArray(4 * width * height);
  return { width, height, data, words: pixelWords(data) };
}

const pixel = (p: Pixels, x: number, y: number) => Array.from(p.data.slice(4 * (y * p.width + x), 4 * (y * p.width + x) + 4));
const opacity = (p: Pixels, x: number, y: number) => p.data[4 * (y * p.width + x) + 3];
/** All pixels' opacities, row by row. */
const opacities = (p: Pixels) => Array.from({ length: p.height }, (_, y) => Array.from({ length: p.width }, (_, x) => opacity(p, x, y)));
const ink = (p: Pixels) => p.data.reduce((sum, v, i) => (i % 4 === 3 ? sum + v : sum), 0) / 255;

/** The `width` × `height` window at (left, top) of a larger buffer. */
function crop(p: Pixels, left: number, top: number, width: number, height: number): number[][] {
  return Array.from({ length: height }, (_, y) => Array.from({ length: 4 * width }, (_, i) => p.data[4 * ((top + y) * p.width + left) + i]));
}
const rowsOf = (p: Pixels) => crop(p, 0, 0, p.width, p.height);

describe('blendPixel', () => {
  it.each([
    ['over nothing takes the colour at its opacity', [0, 0, 0, 0], [10, 20, 30], 0.5, [10, 20, 30, 128]],
    ['over an opaque pixel mixes by its opacity', [200, 100, 0, 255], [0, 100, 200], 0.25, [150, 100, 50, 255]],
    ['over a half-clear pixel keeps the colour weighted by both opacities', [100, 100, 100, 128], [200, 200, 200], 0.5, [167, 167, 167, 192]],
    ['at full opacity replaces the pixel', [1, 2, 3, 200], [9, 8, 7], 1, [9, 8, 7, 255]],
    ['at no opacity leaves it', [1, 2, 3, 200], [9, 8, 7], 0, [1, 2, 3, 200]],
  ])('%s', (_, below, rgb, alpha, expected) => {
    // Written as a whole word where the buffer allows it, else byte by byte: the same pixel.
    const whole = buffer(2, 1);
    const bytes: Pixels = { width: 2, height: 1, data: new Uint8ClampedArray(8) };
    for (const p of [whole, bytes]) {
      p.data.set(below as number[], 4);
      blendPixel(p, 1, rgb as unknown as Rgb, alpha as number);
      expect(Array.from(p.data.slice(4))).toEqual(expected);
    }
  });
});

describe('stampDisc', () => {
  it('covers each pixel by how far inside the edge its centre lies, wholly within half a pixel of the centre side', () => {
    const p = buffer(20, 20);
    stampDisc(p, 10, 10, 4, 0, RING, FILL, 1);
    for (let y = 0; y < 20; y += 1) {
      for (let x = 0; x < 20; x += 1) {
        const d = Math.hypot(x + 0.5 - 10, y + 0.5 - 10);
        expect(Math.abs(opacity(p, x, y) - 255 * Math.min(1, Math.max(0, 4.5 - d)))).toBeLessThanOrEqual(1);
      }
    }
    expect(ink(p)).toBeCloseTo(Math.PI * 16, 0);
  });

  it('paints the fill inside, the ring colour in the band round it, and the ink of the outer disc', () => {
    const p = buffer(24, 24);
    stampDisc(p, 12.3, 11.6, 7, 4, RING, FILL, 1);
    expect(pixel(p, 12, 11)).toEqual([...FILL, 255]);
    // (12, 17.5) lies 5.9 from the centre: between the fill's edge (4) and the ring's (7).
    expect(pixel(p, 11, 17)).toEqual([...RING, 255]);
    expect(Math.abs(ink(p) - Math.PI * 49)).toBeLessThan(Math.PI * 49 * 0.02);
    // Nothing past the outer edge and its half pixel of smoothing.
    const outside = opacities(p).flatMap((row, y) => row.filter((v, x) => v > 0 && Math.hypot(x + 0.5 - 12.3, y + 0.5 - 11.6) >= 7.5));
    expect(outside).toEqual([]);
  });

  it('at a quarter opacity mixes a quarter of its colour into what is below', () => {
    const p = buffer(9, 9);
    p.data.set([200, 200, 200, 255], 4 * (4 * 9 + 4));
    stampDisc(p, 4.5, 4.5, 3, 2, RING, FILL, 0.25);
    expect(pixel(p, 4, 4)).toEqual([0.25 * FILL[0] + 150, 0.25 * FILL[1] + 150, 0.25 * FILL[2] + 150, 255].map(Math.round));
  });

  it.each([
    ['at a corner', 0, 0],
    ['at the right side', 15.6, 5],
    ['at the bottom side', 5, 12],
    ['off the left side', -3, 6],
  ])('%s, paints just the part of the disc inside the canvas, wrapping nothing onto other rows', (_, x, y) => {
    const small = buffer(16, 12);
    stampDisc(small, x, y, 5, 3.5, RING, FILL, 1);
    // The same disc on a canvas with a margin of 10 round this one.
    const large = buffer(36, 32);
    stampDisc(large, x + 10, y + 10, 5, 3.5, RING, FILL, 1);
    expect(rowsOf(small)).toEqual(crop(large, 10, 10, 16, 12));
    expect(ink(small)).toBeGreaterThan(0);
  });

  it('paints the same pixels whether it writes whole words or bytes', () => {
    const aligned = buffer(12, 12);
    const unaligned = new Uint8ClampedArray(new ArrayBuffer(4 * 144 + 1), 1, 4 * 144);
    expect([aligned.words?.length, pixelWords(unaligned)]).toEqual([144, undefined]);
    const bytes: Pixels = { width: 12, height: 12, data: unaligned };
    for (const p of [aligned, bytes]) stampDisc(p, 6.2, 5.7, 5, 3, RING, FILL, 1);
    expect(Array.from(bytes.data)).toEqual(Array.from(aligned.data));
  });
});

describe('strokeSegment', () => {
  it('covers the rows a horizontal line spans, from its start to its end', () => {
    const p = buffer(10, 10);
    strokeSegment(p, 2, 5, 8, 5, 2, WHITE, 1);
    const covered = opacities(p).flatMap((row, y) => row.flatMap((v, x) => (v > 0 ? [`${x},${y}:${v}`] : [])));
    expect(covered).toEqual([4, 5].flatMap((y) => [2, 3, 4, 5, 6, 7].map((x) => `${x},${y}:255`)));
  });

  it('shares the pixels at its square-cut ends and along its sides by how much of them it covers', () => {
    const p = buffer(10, 10);
    strokeSegment(p, 2.5, 5.5, 7.5, 5.5, 0.5, WHITE, 1);
    expect(opacities(p)[5]).toEqual([0, 0, 64, 128, 128, 128, 128, 64, 0, 0]);
    expect(opacities(p)[4].concat(opacities(p)[6]).every((v) => v === 0)).toBe(true);
  });

  it('leaves out the gaps of its dash pattern, counted from its start', () => {
    const p = buffer(10, 1);
    strokeSegment(p, 0, 0.5, 9, 0.5, 1, WHITE, 1, { on: 2, off: 1 });
    expect(opacities(p)[0]).toEqual([255, 255, 0, 255, 255, 0, 255, 255, 0, 0]);
  });

  it('gives a diagonal the ink of its length times its width, whichever way it is drawn', () => {
    const forward = buffer(30, 30);
    strokeSegment(forward, 3, 4, 25, 19, 1.5, WHITE, 0.8);
    const backward = buffer(30, 30);
    strokeSegment(backward, 25, 19, 3, 4, 1.5, WHITE, 0.8);
    expect(Math.abs(ink(forward) - Math.hypot(22, 15) * 1.5 * 0.8)).toBeLessThan(Math.hypot(22, 15) * 1.5 * 0.8 * 0.03);
    const diff = Array.from(forward.data).map((v, i) => Math.abs(v - backward.data[i]));
    expect(Math.max(...diff)).toBeLessThanOrEqual(1);
  });

  it('clips a line running far past the canvas to the canvas, and ignores one that is not finite', () => {
    const small = buffer(12, 8);
    strokeSegment(small, -500, -299.6, 400, 240.4, 2, WHITE, 1, { on: 4, off: 3 });
    strokeSegment(small, Number.NaN, 0, 5, 5, 2, WHITE, 1);
    const large = buffer(32, 28);
    strokeSegment(large, -490, -289.6, 410, 250.4, 2, WHITE, 1, { on: 4, off: 3 });
    expect(rowsOf(small)).toEqual(crop(large, 10, 10, 12, 8));
    expect(ink(small)).toBeGreaterThan(0);
  });
});
