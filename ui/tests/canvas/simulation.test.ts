import { describe, expect, it } from 'vitest';
import type { Clock } from '../../src/workspace/clock';
import type { LayoutPosition } from '../../src/views/canvas/savedLayout';
import { GraphScene } from '../../src/views/canvas/scene';
import { ForceSimulation, spiralPoint } from '../../src/views/canvas/simulation';
import { graph } from '../graph/fixtures';
import { ManualClock } from '../support/manualClock';
import { scaleFreeGraph } from './fixtures';

/** A manual clock that also records at which tick each timer was started. */
class TickClock extends ManualClock implements Clock {
  tick = 0;
  timersAt: number[] = [];
  override setTimer(callback: () => void, ms: number): unknown {
    this.timersAt.push(this.tick);
    return super.setTimer(callback, ms);
  }
}

describe('the heat schedule from heat 1', () => {
  it('fits after tick 80, schedules the commit at tick 168 and stops after tick 259', async () => {
    const clock = new TickClock();
    const commits: Map<string, LayoutPosition>[] = [];
    const scene = new GraphScene({ graph: scaleFreeGraph(40), onLayoutCommit: (p) => commits.push(p) }, clock);
    scene.resize(800, 600);
    let firstFit = 0;
    let ticks = 0;
    for (let frame = 1; frame <= 400; frame += 1) {
      clock.tick = frame;
      const before = scene.model.heat.alpha;
      scene.step();
      if (scene.model.heat.alpha !== before) ticks = frame;
      if (scene.fitted && firstFit === 0) firstFit = frame;
    }
    expect({ firstFit, commitAt: clock.timersAt, ticks }).toEqual({ firstFit: 80, commitAt: [168], ticks: 259 });
    expect(commits).toEqual([]);
    await clock.advance(699);
    expect(commits).toEqual([]);
    await clock.advance(1);
    expect([...commits[0].keys()]).toEqual(scene.model.ids);
  });

  it('a double click warms a cooled layout up and fits it again at the next tick', () => {
    const scene = new GraphScene({ graph: scaleFreeGraph(30) }, new ManualClock());
    scene.resize(800, 600);
    for (let frame = 0; frame < 300; frame += 1) scene.step();
    scene.view = { x: 0, y: 0, k: 3 };
    scene.doubleClick();
    expect(scene.model.heat.alpha).toBe(0.3);
    scene.step();
    expect(scene.fitted).toBe(true);
    expect(scene.view.k).not.toBe(3);
  });

  it('a commit crossing before the timer fires replaces it, so one commit follows', async () => {
    const clock = new ManualClock();
    let commits = 0;
    const scene = new GraphScene({ graph: scaleFreeGraph(20), onLayoutCommit: () => (commits += 1) }, clock);
    for (let frame = 0; frame < 168; frame += 1) scene.step();
    await clock.advance(300);
    scene.model.heat.warm(0.2);
    for (let frame = 0; frame < 80; frame += 1) scene.step();
    await clock.advance(700);
    expect(commits).toBe(1);
  });
});

describe('model rebuild', () => {
  const first = graph('note:a>note:b note:b>note:c');
  const second = graph('note:a>note:b note:b>note:c note:c>note:d');

  it('keeps the previous position of a remaining node over its saved one, and places new nodes from the saved layout or the spiral', () => {
    const model = new ForceSimulation();
    model.rebuild(first);
    for (let t = 0; t < 10; t += 1) model.tick();
    const kept = { x: model.x[0], y: model.y[0] };
    const saved = new Map([
      ['note:a', { x: 999, y: 999 }],
      ['note:d', { x: -5, y: 7 }],
    ]);
    model.rebuild(second, saved);
    expect({ x: model.x[0], y: model.y[0] }).toEqual(kept);
    expect({ x: model.x[3], y: model.y[3] }).toEqual({ x: -5, y: 7 });
    model.rebuild(graph('note:e>note:f'), new Map([['note:f', { x: Number.NaN, y: 1 }]]));
    expect({ x: model.x[1], y: model.y[1] }).toEqual(spiralPoint(1));
    expect(model.heat.alpha).toBe(1);
  });

  it('sizes nodes by degree, every node at base radius 5 when none has an edge', () => {
    const model = new ForceSimulation();
    model.rebuild(graph('', ['note:a', 'note:b', 'tag:x']));
    expect(Array.from(model.radius)).toEqual([5, 5, 5]);
    expect(model.maxDegree).toBe(1);
    model.rebuild(graph('note:a>note:b note:a>note:c note:a>note:d note:a>note:e'));
    expect(model.radius[0]).toBe(21);
    expect(model.radius[1]).toBe(13);
  });

  it('drops edges with a missing end and lists each node\'s neighbours', () => {
    const model = new ForceSimulation();
    const g = graph('note:a>note:b note:b>note:c');
    model.rebuild({ nodes: g.nodes, edges: [...g.edges, { ...g.edges[0], id: 'dangling', target: 'note:zz' }] });
    expect(model.edgeCount).toBe(2);
    const neighbours = (i: number) => Array.from(model.neighbourList.subarray(model.neighbourStart[i], model.neighbourStart[i + 1]));
    expect([neighbours(0), neighbours(1), neighbours(2)]).toEqual([[1], [0, 2], [1]]);
  });

  it('places a node whose position is not finite back near the origin without disturbing the others', () => {
    const model = new ForceSimulation();
    model.rebuild(scaleFreeGraph(50));
    const untouched = new ForceSimulation();
    untouched.rebuild(scaleFreeGraph(50));
    model.x[1] = Number.NaN;
    model.y[2] = Number.POSITIVE_INFINITY;
    model.tick();
    untouched.tick();
    expect([...model.x, ...model.y].every(Number.isFinite)).toBe(true);
    expect(Math.hypot(model.x[1], model.y[1])).toBeLessThan(200);
    // Far from the two lost nodes, the layout moves as it would have.
    expect(model.x[49]).toBeCloseTo(untouched.x[49], 0);
  });

  it('keeps small graphs apart by at least the two radii and the gap, and leaves a pinned node where it is pinned', () => {
    const model = new ForceSimulation();
    model.rebuild(graph('', ['note:a', 'note:b']));
    model.x.set([0, 1]);
    model.y.set([0, 0]);
    model.pin(0);
    model.tick();
    expect(model.x[0]).toBe(0);
    expect(model.x[1] - model.x[0]).toBeGreaterThanOrEqual(5 + 5 + 8 - 1e-9);
  });
});
