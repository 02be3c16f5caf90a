import { describe, expect, it } from 'vitest';
import { clearCorners, type CornerContext } from '../../src/views/canvas/corners';

/** Records each closed piece as the points of its outline, the arc sampled along its sweep. */
function recordingCorners() {
  const pieces: Array<Array<[number, number]>> = [];
  let current: Array<[number, number]> = [];
  const fills: string[] = [];
  const ctx = {
    globalCompositeOperation: 'source-over',
    fillStyle: '',
    beginPath: () => void (current = []),
    moveTo: (x: number, y: number) => void (current = [[x, y]]),
    lineTo: (x: number, y: number) => void current.push([x, y]),
    arc: (cx: number, cy: number, r: number, start: number, end: number, anticlockwise: boolean) => {
      let sweep = end - start;
      if (anticlockwise && sweep > 0) sweep -= 2 * Math.PI;
      if (!anticlockwise && sweep < 0) sweep += 2 * Math.PI;
      for (let i = 0; i <= 8; i += 1) current.push([cx + r * Math.cos(start + (sweep * i) / 8), cy + r * Math.sin(start + (sweep * i) / 8)]);
    },
    closePath: () => void pieces.push(current),
    fill: () => void fills.push(ctx.globalCompositeOperation),
  };
  return { ctx: ctx as unknown as CornerContext & { globalCompositeOperation: string }, pieces, fills };
}

describe('clearCorners', () => {
  it('erases, in one fill, the four pieces between each corner and its quarter circle', () => {
    const { ctx, pieces, fills } = recordingCorners();
    clearCorners(ctx, 200, 100, 10);
    expect(fills).toEqual(['destination-out']);
    expect(ctx.globalCompositeOperation).toBe('source-over');
    const corners = [[0, 0], [200, 0], [200, 100], [0, 100]];
    expect(pieces.map((p) => p[0])).toEqual(corners);
    pieces.forEach((piece, i) => {
      const [x, y] = corners[i];
      const [cx, cy] = [x === 0 ? 10 : 190, y === 0 ? 10 : 90];
      // Every point of the piece lies within the corner's square, and the arc runs from the
      // point on the horizontal side, bulging towards the corner, to the point on the vertical side.
      for (const [px, py] of piece) {
        expect(Math.abs(px - x)).toBeLessThanOrEqual(10 + 1e-9);
        expect(Math.abs(py - y)).toBeLessThanOrEqual(10 + 1e-9);
      }
      const arc = piece.slice(2);
      expect(arc[0][0]).toBeCloseTo(cx);
      expect(arc[0][1]).toBeCloseTo(y);
      expect(arc[arc.length - 1][0]).toBeCloseTo(x);
      expect(arc[arc.length - 1][1]).toBeCloseTo(cy);
      const middle = arc[4];
      expect(Math.hypot(middle[0] - x, middle[1] - y)).toBeCloseTo(10 * Math.SQRT2 - 10);
    });
  });

  it('keeps the radius within half the shorter side, and does nothing without one', () => {
    const small = recordingCorners();
    clearCorners(small.ctx, 8, 30, 10);
    expect(small.pieces[1].slice(2).map(([x]) => Math.round(x * 1000) / 1000)).toContain(4);
    for (const radius of [0, -3, Number.NaN]) {
      const none = recordingCorners();
      clearCorners(none.ctx, 100, 100, radius);
      expect(none.fills).toEqual([]);
    }
  });
});
