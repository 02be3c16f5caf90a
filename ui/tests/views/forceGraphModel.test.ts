import { describe, expect, it } from 'vitest';
import {
  appearanceKey,
  buildForceData,
  cameraFocus,
  committedPositions,
  edgeOfLink,
  labelLook,
  linkColour,
  linkParticles,
  linkWidth,
  nodeLook,
  nodeRadius,
  sizeValue,
  structureKey,
  type Appearance,
} from '../../src/views/force3d/forceGraphModel';
import { edge, graph, node } from '../graph/fixtures';

const plain: Appearance = { activeNodeId: null, selectedNodeId: null, highlightedNodeIds: new Set(), showLabels: true };
const distance = (a: { x: number; y: number; z: number }, b: { x: number; y: number; z: number }) => Math.hypot(a.x - b.x, a.y - b.y, a.z - b.z);

describe('3D node sizes', () => {
  it.each([
    [0, 1, 3.2],
    [16, 5, Math.cbrt(5) * 3.2],
    [1, 2, Math.cbrt(2) * 3.2],
  ])('a node of degree %i has val %d and radius %f', (degree, val, radius) => {
    expect(sizeValue(degree)).toBe(val);
    expect(nodeRadius(sizeValue(degree))).toBeCloseTo(radius, 9);
  });

  it('a size value below 0.2 is sized as 0.2', () => {
    expect(nodeRadius(0)).toBeCloseTo(Math.cbrt(0.2) * 3.2, 9);
  });

  it('hands over degrees, saved starting positions and only links whose ends are nodes', () => {
    const whole = graph('note:a>note:b note:a>note:c note:a>note:missing', ['note:d']);
    const g = { nodes: whole.nodes.filter((n) => n.id !== 'note:missing'), edges: whole.edges };
    const data = buildForceData(g, new Map([['note:a', { x: 3, y: 4 }], ['note:b', { x: 1, y: 2, z: 9 }], ['note:c', { x: Number.NaN, y: 1 }]]));
    const byId = Object.fromEntries(data.nodes.map((n) => [n.id, n]));
    expect(data.links.map((l) => l.target)).toEqual(['note:b', 'note:c']);
    expect(byId['note:a']).toMatchObject({ degree: 2, val: 1 + Math.SQRT2, x: 3, y: 4, z: 0 });
    expect(byId['note:b']).toMatchObject({ x: 1, y: 2, z: 9 });
    expect(byId['note:c'].x).toBeUndefined();
    expect(structureKey(data)).toBe(['note:a', 'note:b', 'note:c', 'note:d'].join('\0') + '#2');
  });

  it('colours by the community without its fraction, else by the type', () => {
    const data = buildForceData({ nodes: [node('note:a', { community: -3.7 }), node('tag:x', { community: undefined as unknown as number })], edges: [] }, null);
    expect(data.nodes.map((n) => n.community)).toEqual([3, 'tag'.split('').reduce((s, c) => s + c.charCodeAt(0), 0) % 10]);
  });
});

describe('3D camera focus', () => {
  // val 1 gives s = 3.2: the minimum distance 10 × s = 32, the ideal 18 × s = 57.6.
  const at = { x: 10, y: 0, z: 0, val: 1 };
  it('a far camera moves along the same line to the ideal distance', () => {
    const target = cameraFocus({ x: 10, y: 0, z: 500 }, at)!;
    expect(target.x).toBeCloseTo(10, 9);
    expect(target.y).toBeCloseTo(0, 9);
    expect(distance(target, at)).toBeCloseTo(57.6, 9);
  });

  it('a near camera moves out to the minimum distance', () => {
    const target = cameraFocus({ x: 10, y: 10, z: 0 }, at)!;
    expect(distance(target, at)).toBeCloseTo(32, 9);
    expect(target.y).toBeGreaterThan(0);
  });

  it('a camera between the bounds keeps its distance', () => {
    expect(distance(cameraFocus({ x: 10, y: 40, z: 0 }, at)!, at)).toBeCloseTo(40, 9);
  });

  it('large nodes scale both bounds', () => {
    const big = { x: 0, y: 0, z: 0, val: 100 };
    const s = Math.cbrt(100) * 3.2;
    expect(distance(cameraFocus({ x: 0, y: 0, z: 1000 }, big)!, big)).toBeCloseTo(18 * s, 9);
    expect(distance(cameraFocus({ x: 0, y: 0, z: 1 }, big)!, big)).toBeCloseTo(10 * s, 9);
  });

  it('a camera on the node or unknown looks along z; a node without a position is not focused', () => {
    expect(cameraFocus({ x: 10, y: 0, z: 0 }, at)).toEqual({ x: 10, y: 0, z: 32 });
    expect(distance(cameraFocus({ x: Number.NaN, y: 0, z: 0 }, at)!, at)).toBeCloseTo(57.6, 9);
    // Small size values keep the floors of 28 and 56.
    const small = { x: 0, y: 0, z: 0, val: 0.2 };
    expect(distance(cameraFocus({ x: 0, y: 0, z: 500 }, small)!, small)).toBeCloseTo(56, 9);
    expect(distance(cameraFocus({ x: 0, y: 0, z: 5 }, small)!, small)).toBeCloseTo(28, 9);
    expect(cameraFocus({ x: 0, y: 0, z: 1 }, { x: 1, y: 2 })).toBeNull();
  });
});

describe('3D appearance', () => {
  const n = (id: string, name = id, degree = 1) => ({ id, name, community: 2, degree, val: sizeValue(degree) });

  it('with one node highlighted every other node is grey and dim, the selected and active keep their colours', () => {
    const appearance: Appearance = { activeNodeId: 'a', selectedNodeId: 's', highlightedNodeIds: new Set(['h']), showLabels: true };
    expect(nodeLook(n('s'), appearance)).toEqual({ colour: '#f8fafc', opacity: 1 });
    expect(nodeLook(n('a'), appearance)).toEqual({ colour: '#38bdf8', opacity: 1 });
    expect(nodeLook(n('h'), appearance)).toEqual({ colour: '#fbbf24', opacity: 1 });
    expect(nodeLook(n('o'), appearance)).toEqual({ colour: '#94a3b8', opacity: 0.28 });
    expect(labelLook(n('o'), appearance).colour).toBe('rgba(148, 163, 184, 0.55)');
    expect(labelLook(n('h'), appearance)).toMatchObject({ colour: '#e8eef8', weight: '600' });
    expect(nodeLook(n('o'), plain)).toEqual({ colour: '#E15759', opacity: 0.92 });
  });

  it('labels of 29 characters are cut to 26 and an ellipsis; heights and offsets stay in bounds', () => {
    expect(labelLook(n('x', 'a'.repeat(29)), plain).text).toBe(`${'a'.repeat(26)}…`);
    expect(labelLook(n('x', 'a'.repeat(28)), plain).text).toBe('a'.repeat(28));
    expect(labelLook(n('x', '', 0), plain)).toMatchObject({ text: 'x', height: 2.6, offset: 3.4 + 2.2, weight: '500' });
    expect(labelLook(n('x', 'x', 10_000), plain).height).toBe(5.2);
  });

  it('the appearance key changes with labels and highlights only', () => {
    const key = appearanceKey(plain);
    expect(appearanceKey({ ...plain, showLabels: false })).not.toBe(key);
    expect(appearanceKey({ ...plain, highlightedNodeIds: new Set(['b', 'a']) })).toBe(appearanceKey({ ...plain, highlightedNodeIds: new Set(['a', 'b']) }));
  });

  it('link styles follow the selected and highlighted edges', () => {
    const link = (id: string, extracted = true) => ({ id, source: 'a', target: 'b', extracted });
    const marks = { selectedEdgeId: 's', highlightedEdgeIds: new Set(['h']) };
    const none = { selectedEdgeId: null, highlightedEdgeIds: new Set<string>() };
    expect([linkColour(link('s'), marks), linkWidth(link('s'), marks), linkParticles(link('s'), marks)]).toEqual(['#f8fafc', 2.2, 4]);
    expect([linkColour(link('h'), marks), linkParticles(link('h'), marks)]).toEqual(['#fbbf24', 4]);
    expect([linkColour(link('o'), marks), linkParticles(link('o'), marks)]).toEqual(['rgba(100, 116, 139, 0.2)', 0]);
    expect([linkColour(link('o'), none), linkWidth(link('o'), none)]).toEqual(['rgba(148, 163, 184, 0.55)', 1.1]);
    expect([linkColour(link('o', false), none), linkWidth(link('o', false), none)]).toEqual(['rgba(148, 163, 184, 0.28)', 0.7]);
  });

  it('a clicked link without id finds the first edge between its ends in either order', () => {
    const edges = [edge('note:a>note:b'), edge('note:b>note:c'), edge('note:c>note:b|references')];
    expect(edgeOfLink(edges, { source: { id: 'note:c' }, target: { id: 'note:b' } })).toBe(edges[1]);
    expect(edgeOfLink(edges, { id: edges[2].id, source: 'x', target: 'y' })).toBe(edges[2]);
  });

  it('commits every node with a finite x and y, with z when finite', () => {
    const positions = committedPositions([
      { ...n('a'), x: 1, y: 2, z: 3 },
      { ...n('b'), x: 1, y: 2, z: Number.NaN },
      { ...n('c'), x: Number.NaN, y: 2, z: 3 },
    ]);
    expect([...positions!]).toEqual([
      ['a', { x: 1, y: 2, z: 3 }],
      ['b', { x: 1, y: 2 }],
    ]);
    expect(committedPositions([n('c')])).toBeNull();
  });
});
