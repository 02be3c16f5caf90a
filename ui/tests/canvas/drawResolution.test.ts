import { describe, expect, it } from 'vitest';
import { backingSize, DRAFT_PIXEL_BUDGET, draftPixelRatio, MIN_DRAFT_RATIO } from '../../src/views/canvas/drawResolution';

describe('draftPixelRatio', () => {
  it.each([
    // width, height, device ratio, expected
    ['a small canvas keeps the device pixels', 300, 200, 2, 2],
    ['a small canvas at ratio 1', 400, 300, 1, 1],
    ['exactly the budget at ratio 1', 500, 500, 1, 1],
    ['a panel-sized canvas meets the budget', 1000, 1000, 1, 0.5],
    ['a larger one stops at the least ratio', 2000, 1500, 1, MIN_DRAFT_RATIO],
    ['a high-density screen is brought down to the budget', 1000, 625, 2, Math.sqrt(DRAFT_PIXEL_BUDGET / 625_000)],
    ['no area yet: the device ratio', 0, 0, 2, 2],
  ])('%s', (_, width, height, ratio, expected) => {
    expect(draftPixelRatio(width, height, ratio)).toBeCloseTo(expected, 10);
  });

  it('never draws more than the budget unless the least ratio demands it', () => {
    for (const [width, height, ratio] of [[1116, 765, 1], [1116, 765, 2], [1480, 900, 1.5], [640, 480, 3]]) {
      const r = draftPixelRatio(width, height, ratio);
      const [w, h] = backingSize(width, height, r);
      if (r > MIN_DRAFT_RATIO) expect(w * h).toBeLessThanOrEqual(DRAFT_PIXEL_BUDGET * 1.01);
      expect(r).toBeLessThanOrEqual(ratio);
    }
  });
});

describe('backingSize', () => {
  it.each([
    [100, 50, 2, [200, 100]],
    [101, 51, 0.5, [51, 26]],
    [0, 0, 1, [1, 1]],
  ])('%d × %d CSS pixels at %d', (width, height, ratio, expected) => {
    expect(backingSize(width, height, ratio)).toEqual(expected);
  });
});
