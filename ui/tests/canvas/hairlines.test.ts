import { describe, expect, it } from 'vitest';
import { HairlineMask } from '../../src/views/canvas/hairlines';

function mask(width: number, height: number): HairlineMask {
  const m = new HairlineMask();
  m.reset(width, height);
  return m;
}

/** The mask as rows of coverage values. */
const rows = (m: HairlineMask) => Array.from({ length: m.height }, (_, y) => Array.from(m.coverage.slice(y * m.width, (y + 1) * m.width)));
const total = (m: HairlineMask) => m.coverage.reduce((sum, v) => sum + v, 0);

describe('HairlineMask', () => {
  it.each([
    ['a horizontal line through pixel centres covers one row', [0, 1.5, 6, 1.5], 1],
    ['a vertical one covers one column', [2.5, 0, 2.5, 4], 2],
  ])('%s fully, from its start to its end', (_, [x0, y0, x1, y1]) => {
    const m = mask(6, 4);
    m.line(x0, y0, x1, y1, 1);
    const covered = rows(m).flatMap((row, y) => row.flatMap((v, x) => (v > 0 ? [[x, y, v]] : [])));
    const along = x0 === x1 ? [0, 1, 2, 3].map((y) => [x0 - 0.5, y]) : [0, 1, 2, 3, 4, 5].map((x) => [x, y0 - 0.5]);
    expect(covered).toEqual(along.map(([x, y]) => [x, y, 255]));
  });

  it('splits a line between two rows by where it passes, keeping its ink', () => {
    const m = mask(8, 4);
    m.line(0, 1.75, 8, 1.75, 1);
    // A quarter of the way from the centres of row 1 to those of row 2.
    for (const row of [rows(m)[1], rows(m)[2]]) expect(new Set(row).size).toBe(1);
    expect([rows(m)[1][0], rows(m)[2][0]]).toEqual([191, 63]);
    expect(rows(m)[0].concat(rows(m)[3]).every((v) => v === 0)).toBe(true);
  });

  it('gives a diagonal one pixel of ink per step along its longer side, whichever way it is drawn', () => {
    const forward = mask(10, 10);
    forward.line(0, 0, 10, 5, 1);
    const backward = mask(10, 10);
    backward.line(10, 5, 0, 0, 1);
    expect(Array.from(backward.coverage)).toEqual(Array.from(forward.coverage));
    expect(total(forward) / 255).toBeCloseTo(10, 0);
  });

  it('blends lines over each other as paint does (source over), and scales by the opacity', () => {
    const m = mask(4, 1);
    m.line(0, 0.5, 4, 0.5, 0.5);
    expect(m.coverage[0]).toBe(127);
    m.line(0, 0.5, 4, 0.5, 0.5);
    expect(m.coverage[0]).toBe(191);
    m.line(0, 0.5, 4, 0.5, 0);
    expect(m.coverage[0]).toBe(191);
  });

  it('clips lines to the mask and ignores lines that are not finite', () => {
    const m = mask(5, 5);
    m.line(-100, 2.5, 100, 2.5, 1);
    m.line(2.5, -100, 2.5, 100, 1);
    m.line(-50, -50, -10, -20, 1);
    m.line(-40, -3, 40, -2, 1);
    m.line(6.2, -30, 6.4, 30, 1);
    m.line(Number.NaN, 0, 3, 3, 1);
    m.line(0, 0, Number.POSITIVE_INFINITY, 3, 1);
    const covered = rows(m).flatMap((row, y) => row.flatMap((v, x) => (v > 0 ? [`${x},${y}`] : [])));
    expect(covered.sort()).toEqual(['0,2', '1,2', '2,0', '2,1', '2,2', '2,3', '2,4', '3,2', '4,2']);
  });

  it('starts empty again on reset, at the same or a new size', () => {
    const m = mask(3, 3);
    m.line(0, 1.5, 3, 1.5, 1);
    m.reset(3, 3);
    expect(total(m)).toBe(0);
    m.reset(4, 2);
    expect([m.width, m.height, m.coverage.length]).toEqual([4, 2, 8]);
  });

  it('paints its colour with the coverage as opacity, in RGBA byte order', () => {
    const m = mask(2, 1);
    m.line(0, 0.5, 1, 0.5, 1);
    const pixels = new Uint8ClampedArray(8);
    m.paint(pixels, '#94a0b5');
    expect(Array.from(pixels)).toEqual([0x94, 0xa0, 0xb5, 255, 0x94, 0xa0, 0xb5, 0]);
    // A view that does not start on a whole word takes the byte-by-byte way to the same pixels.
    const offset = new Uint8ClampedArray(new ArrayBuffer(9), 1, 8);
    m.paint(offset, '#94a0b5');
    expect(Array.from(offset)).toEqual(Array.from(pixels));
  });
});
