import { describe, expect, it } from 'vitest';
import type { GraphEdge, GraphNode } from '../../src/graph';
import type { GraphNetworkProps } from '../../src/views/canvas/props';
import { GraphScene } from '../../src/views/canvas/scene';
import { graph } from '../graph/fixtures';
import { ManualClock } from '../support/manualClock';

/** A scene of a → b at fixed world points, fitted at scale 1 with the origin at (100, 100). */
function sceneOf(props: Partial<GraphNetworkProps> = {}) {
  const events: string[] = [];
  const scene = new GraphScene(
    {
      graph: graph('note:a>note:b note:b>note:c|calls|inferred'),
      onSelectNode: (node: GraphNode) => events.push(`node ${node.id}`),
      onSelectEdge: (edge: GraphEdge) => events.push(`edge ${edge.id}`),
      onBackgroundClick: () => events.push('background'),
      ...props,
    },
    new ManualClock(),
  );
  scene.resize(600, 400);
  scene.model.x.set([0, 200, 200]);
  scene.model.y.set([0, 0, 200]);
  scene.view = { x: 100, y: 100, k: 1 };
  scene.fitted = true;
  return { scene, events };
}

describe('pointer handling', () => {
  it('a press and release on a node without movement selects it and releases the pin', () => {
    const { scene, events } = sceneOf();
    scene.pointerDown(103, 98);
    expect(scene.model.pinned[0]).toBe(1);
    scene.pointerUp();
    expect(events).toEqual(['node note:a']);
    expect(scene.model.pinned[0]).toBe(0);
  });

  it('dragging a node moves its pin by the movement over the scale, warms the layout and selects nothing', () => {
    const { scene, events } = sceneOf();
    scene.view = { x: 100, y: 100, k: 2 };
    for (let i = 0; i < 300; i += 1) scene.model.heat.cool();
    scene.pointerDown(100, 100);
    scene.pointerMove(120, 90);
    expect([scene.model.pinX[0], scene.model.pinY[0]]).toEqual([10, -5]);
    expect(scene.model.heat.alpha).toBe(0.35);
    scene.pointerUp();
    expect(events).toEqual([]);
    expect(scene.model.pinned[0]).toBe(0);
  });

  it('a press on empty space pans by the movement, and without movement counts as a background click', () => {
    const { scene, events } = sceneOf();
    scene.pointerDown(400, 380);
    expect(scene.cursor).toBe('grabbing');
    scene.pointerMove(410, 370);
    scene.pointerUp();
    expect(scene.view).toEqual({ x: 110, y: 90, k: 1 });
    expect(scene.cursor).toBe('grab');
    expect(events).toEqual([]);
    scene.pointerDown(400, 380);
    scene.pointerUp();
    expect(events).toEqual(['background']);
  });

  it('a click within 6 pixels of an edge selects it; farther away it is a background click', () => {
    const { scene, events } = sceneOf();
    scene.pointerDown(200, 105.9);
    scene.pointerUp();
    scene.pointerDown(200, 106);
    scene.pointerUp();
    expect(events).toEqual(['edge edge:note:a:links_to:note:b', 'background']);
  });

  it('hovering a node shows its tooltip beside the pointer and the pointer cursor', () => {
    const { scene } = sceneOf();
    scene.pointerMove(300, 101);
    expect(scene.cursor).toBe('pointer');
    expect(scene.tooltip).toEqual({ x: 314, y: 115, title: 'b', detail: 'note · 2 links' });
    expect(scene.focus()).toBe(1);
    scene.pointerMove(450, 250);
    expect([scene.cursor, scene.tooltip, scene.focus()]).toEqual(['grab', null, -1]);
  });

  it('a node is hit within its screen radius plus 4 pixels, the nearest winning where two overlap', () => {
    const { scene, events } = sceneOf();
    const radius = scene.model.radius[0];
    scene.pointerDown(100 - radius - 3.9, 100);
    scene.pointerUp();
    scene.pointerDown(100 - radius - 4, 100);
    scene.pointerUp();
    scene.model.x.set([0, 10, 200]);
    scene.pointerDown(106, 100);
    scene.pointerUp();
    expect(events).toEqual(['node note:a', 'background', 'node note:b']);
  });
});

describe('zoom and fit', () => {
  it('a wheel step zooms about the pointer, keeping the world point under it', () => {
    const { scene } = sceneOf();
    const world = (px: number, py: number) => [(px - scene.view.x) / scene.view.k, (py - scene.view.y) / scene.view.k];
    const before = world(250, 170);
    scene.wheel(250, 170, -100);
    expect(scene.view.k).toBeCloseTo(1.12, 12);
    const after = world(250, 170);
    expect(after[0]).toBeCloseTo(before[0], 9);
    expect(after[1]).toBeCloseTo(before[1], 9);
    scene.wheel(250, 170, 100);
    expect(scene.view.k).toBeCloseTo(1, 12);
  });

  it('zoom stays between 0.1 and 5', () => {
    const { scene } = sceneOf();
    for (let i = 0; i < 40; i += 1) scene.wheel(0, 0, -1);
    expect(scene.view.k).toBe(5);
    for (let i = 0; i < 80; i += 1) scene.wheel(0, 0, 1);
    expect(scene.view.k).toBe(0.1);
  });

  it('fit centres the bounds with a 60-pixel margin, and clamps the scale to [0.15, 2]', () => {
    const { scene } = sceneOf();
    scene.fit();
    // Bounds 200 × 200 in a 600 × 400 canvas: min(480 / 200, 280 / 200) = 1.4.
    expect(scene.view).toEqual({ x: 300 - 100 * 1.4, y: 200 - 100 * 1.4, k: 1.4 });
    scene.model.x.set([0, 1e6, 0]);
    scene.fit();
    expect(scene.view.k).toBe(0.15);
    scene.model.x.set([0, 0, 0]);
    scene.model.y.set([0, 0, 0]);
    scene.fit();
    expect(scene.view).toEqual({ x: 300, y: 200, k: 2 });
  });

  it('fit waits for a canvas width, and a fit request or a new selection moves the view', () => {
    const { scene } = sceneOf();
    scene.resize(0, 0);
    scene.fitted = false;
    scene.fit();
    expect(scene.fitted).toBe(false);
    scene.resize(600, 400);
    scene.setProps({ ...scene.props, fitRequest: 1 });
    expect(scene.view.k).toBe(1.4);
    scene.setProps({ ...scene.props, selectedNodeId: 'note:c' });
    expect(scene.view).toEqual({ x: 300 - 200 * 1.4, y: 200 - 200 * 1.4, k: 1.4 });
    scene.view = { ...scene.view, k: 0.5 };
    scene.setProps({ ...scene.props, selectedNodeId: 'note:b' });
    expect(scene.view).toEqual({ x: 300 - 200 * 1.1, y: 200, k: 1.1 });
  });

  it('until the first fit a resize keeps the origin in the centre at scale 1', () => {
    const scene = new GraphScene({ graph: graph('note:a>note:b') }, new ManualClock());
    scene.resize(800, 500);
    expect(scene.view).toEqual({ x: 400, y: 250, k: 1 });
  });
});
