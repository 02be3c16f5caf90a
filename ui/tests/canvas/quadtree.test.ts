import { describe, expect, it } from 'vitest';
import { BarnesHutTree, REPULSION_MIN_DISTANCE, REPULSION_STRENGTH } from '../../src/views/canvas/quadtree';
import { ForceSimulation } from '../../src/views/canvas/simulation';
import { scaleFreeGraph, seededPoints } from './fixtures';

/** The exact repulsion on every body: the sum over all other bodies. */
function directRepulsion(x: Float64Array, y: Float64Array): { fx: Float64Array; fy: Float64Array } {
  const n = x.length;
  const fx = new Float64Array(n);
  const fy = new Float64Array(n);
  for (let i = 0; i < n; i += 1) {
    for (let j = 0; j < n; j += 1) {
      if (i === j) continue;
      const dx = x[i] - x[j];
      const dy = y[i] - y[j];
      const s = Math.hypot(dx, dy);
      if (s < 0.0001) continue;
      const f = REPULSION_STRENGTH / Math.max(s, REPULSION_MIN_DISTANCE) ** 2;
      fx[i] += (dx / s) * f;
      fy[i] += (dy / s) * f;
    }
  }
  return { fx, fy };
}

function treeRepulsion(x: Float64Array, y: Float64Array, tree = new BarnesHutTree()) {
  const fx = new Float64Array(x.length);
  const fy = new Float64Array(x.length);
  tree.build(x, y, x.length);
  tree.applyRepulsion(x, y, fx, fy, x.length);
  return { fx, fy };
}

describe('Barnes–Hut repulsion', () => {
  // The opening ratio of 1.2 trades accuracy for speed: cells are approximated from fairly close
  // by, so the error is stated against the typical force rather than each body's own net force
  // (which nearly cancels in the middle of a cluster).
  it('stays within 7 % of the typical force on average, and within 20 % for 95 % of the bodies, on a seeded graph\'s layout', () => {
    const model = new ForceSimulation();
    model.rebuild(scaleFreeGraph(1500, 5));
    for (let t = 0; t < 60; t += 1) model.tick();
    const { x, y } = model;
    const exact = directRepulsion(x, y);
    const approximate = treeRepulsion(x, y);
    const errors = Array.from(x, (_, i) => Math.hypot(approximate.fx[i] - exact.fx[i], approximate.fy[i] - exact.fy[i]));
    const meanForce = Array.from(x, (_, i) => Math.hypot(exact.fx[i], exact.fy[i])).reduce((a, b) => a + b) / x.length;
    const meanError = errors.reduce((a, b) => a + b) / x.length;
    const sorted = errors.slice().sort((a, b) => a - b);
    expect(meanError / meanForce).toBeLessThan(0.07);
    expect(sorted[Math.floor(0.95 * sorted.length)] / meanForce).toBeLessThan(0.2);
  });

  it('is exact when every cell is a single body', () => {
    const x = Float64Array.from([0, 100, -40]);
    const y = Float64Array.from([0, 20, 75]);
    const exact = directRepulsion(x, y);
    const approximate = treeRepulsion(x, y);
    for (let i = 0; i < 3; i += 1) {
      expect(approximate.fx[i]).toBeCloseTo(exact.fx[i], 9);
      expect(approximate.fy[i]).toBeCloseTo(exact.fy[i], 9);
    }
  });

  it('gives the same answer when one tree is rebuilt over other bodies', () => {
    const tree = new BarnesHutTree();
    const small = seededPoints(50, 1, 500);
    const large = seededPoints(3000, 2, 5000);
    treeRepulsion(large.x, large.y, tree);
    const reused = treeRepulsion(small.x, small.y, tree);
    const fresh = treeRepulsion(small.x, small.y);
    expect(Array.from(reused.fx)).toEqual(Array.from(fresh.fx));
    expect(Array.from(reused.fy)).toEqual(Array.from(fresh.fy));
  });
});

describe('coincident bodies', () => {
  it('share a leaf instead of splitting it without end, and push each other not at all', () => {
    const x = new Float64Array(1000).fill(12.5);
    const y = new Float64Array(1000).fill(-3);
    const tree = new BarnesHutTree();
    const { fx, fy } = treeRepulsion(x, y, tree);
    expect(tree.cellCount).toBe(1);
    expect(fx.every((f) => f === 0) && fy.every((f) => f === 0)).toBe(true);
  });

  it('stop splitting at the depth limit when closer than floating-point resolution can separate', () => {
    const x = Float64Array.from([1e6, 1e6 + 2.3e-10, 1e6 - 2.3e-10, 0]);
    const y = Float64Array.from([5, 5, 5, 0]);
    const tree = new BarnesHutTree();
    const { fx, fy } = treeRepulsion(x, y, tree);
    expect(tree.depth()).toBeLessThanOrEqual(40);
    expect([...fx, ...fy].every(Number.isFinite)).toBe(true);
    // The far body still feels all three near-coincident ones.
    expect(fx[3]).toBeCloseTo(-3 * REPULSION_STRENGTH / 1e12, 12);
  });

  it('next to a separate body still feel it', () => {
    const x = Float64Array.from([0, 0, 0, 30]);
    const y = Float64Array.from([0, 0, 0, 0]);
    const { fx } = treeRepulsion(x, y);
    const push = REPULSION_STRENGTH / 900;
    expect(fx[0]).toBeCloseTo(-push, 9);
    expect(fx[3]).toBeCloseTo(3 * push, 9);
  });
});
