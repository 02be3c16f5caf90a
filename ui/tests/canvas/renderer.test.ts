import { describe, expect, it } from 'vitest';
import type { GraphNetworkProps } from '../../src/views/canvas/props';
import { DraftFrame } from '../../src/views/canvas/draftFrame';
import { drawScene, MAX_EDGES_PER_STROKE, type DrawingContext, type DrawQuality } from '../../src/views/canvas/renderer';
import { GraphScene } from '../../src/views/canvas/scene';
import { graph } from '../graph/fixtures';
import { ManualClock } from '../support/manualClock';

interface Stroke {
  segments: number;
  colour: string;
  width: number;
  alpha: number;
  dashed: boolean;
}
interface Circle {
  x: number;
  y: number;
  r: number;
  fill: string;
  outline: string;
  outlineWidth: number;
  alpha: number;
}
interface Label {
  text: string;
  font: string;
  alpha: number;
  x: number;
  y: number;
}

/** A draft frame that also records where it was asked to paint each node disc. */
class RecordingFrame extends DraftFrame {
  readonly discs: Array<{ x: number; y: number; r: number }> = [];
  override disc(x: number, y: number, r: number, ...rest: [number, string, string, number]): void {
    this.discs.push({ x, y, r });
    super.disc(x, y, r, ...rest);
  }
}

/** A context that records what was drawn: one entry per stroke of edge lines, node circle and label. */
function recordingContext() {
  const state = { strokeStyle: '', fillStyle: '', lineWidth: 1, globalAlpha: 1, font: '', textAlign: '', textBaseline: '', lineJoin: '' };
  const drawn = {
    lines: [] as Stroke[],
    circles: [] as Circle[],
    labels: [] as Label[],
    transform: [] as number[],
    puts: [] as Array<{ width: number; height: number; x: number; y: number; drawnBefore: number; pixels: Uint8ClampedArray }>,
  };
  let dash: number[] = [];
  let path: 'line' | 'circle' | null = null;
  let segments = 0;
  let circle = { x: 0, y: 0, r: 0 };
  const ctx = {
    ...state,
    setTransform: (...values: number[]) => void (drawn.transform = values),
    clearRect: () => {},
    beginPath: () => {
      path = null;
      segments = 0;
    },
    moveTo: () => {
      path = 'line';
      segments += 1;
    },
    lineTo: () => {},
    arc: (x: number, y: number, r: number) => {
      path = 'circle';
      circle = { x, y, r };
    },
    setLineDash: (segments: number[]) => void (dash = segments),
    fill: () => {
      drawn.circles.push({ ...circle, fill: ctx.fillStyle, outline: '', outlineWidth: 0, alpha: ctx.globalAlpha });
    },
    stroke: () => {
      if (path === 'line') drawn.lines.push({ segments, colour: ctx.strokeStyle, width: ctx.lineWidth, alpha: ctx.globalAlpha, dashed: dash.length > 0 });
      else Object.assign(drawn.circles[drawn.circles.length - 1], { outline: ctx.strokeStyle, outlineWidth: ctx.lineWidth });
    },
    strokeText: () => {},
    fillText: (text: string, x: number, y: number) => drawn.labels.push({ text, font: ctx.font, alpha: ctx.globalAlpha, x, y }),
    createImageData: (width: number, height: number) => ({ width, height, data: new Uint8ClampedArray(4 * width * height) }),
    putImageData: (image: ImageData, x: number, y: number) => {
      // Putting pixels replaces what is there: it must come before anything else is drawn.
      const before = drawn.lines.length + drawn.circles.length;
      drawn.puts.push({ width: image.width, height: image.height, x, y, drawnBefore: before, pixels: image.data.slice() });
    },
  };
  return { ctx: ctx as unknown as DrawingContext, drawn };
}

/** a → b (extracted), b → c (inferred), d alone; at fixed points, scale 1, origin at (0, 0). */
function draw(props: Partial<GraphNetworkProps> = {}, ratio = 1, quality: DrawQuality = 'exact', frame?: DraftFrame) {
  const scene = new GraphScene(
    { graph: graph('note:a>note:b note:b>note:c|calls|inferred', ['note:a', 'note:b', 'note:c', 'note:dee']), ...props },
    new ManualClock(),
  );
  scene.resize(400, 300);
  scene.model.x.set([0, 100, 200, 300]);
  scene.model.y.set([0, 0, 0, 100]);
  scene.view = { x: 0, y: 0, k: 1 };
  const { ctx, drawn } = recordingContext();
  drawScene(ctx, scene, ratio, quality, frame);
  return drawn;
}

/** The pixel at (x, y) of a put image as [red, green, blue, opacity]. */
function pixelAt(put: { width: number; pixels: Uint8ClampedArray }, x: number, y: number): number[] {
  const p = 4 * (y * put.width + x);
  return Array.from(put.pixels.slice(p, p + 4));
}

describe('drawing', () => {
  it('without a focus draws extracted edges solid and others dashed, nodes in palette colours with dark outlines', () => {
    const drawn = draw({}, 2);
    expect(drawn.transform).toEqual([2, 0, 0, 2, 0, 0]);
    expect(drawn.lines).toEqual([
      { segments: 1, colour: '#94a0b5', width: 1.4, alpha: 0.5, dashed: false },
      { segments: 1, colour: '#94a0b5', width: 1, alpha: 0.28, dashed: true },
    ]);
    expect(drawn.circles.map((c) => [c.fill, c.outline, c.outlineWidth, c.alpha])).toEqual(
      Array(4).fill(['#4E79A7', '#0a0e16', 1.4, 1]),
    );
    expect(drawn.labels).toEqual([]);
  });

  it('strokes a run of edges of one style at once, in model order', () => {
    const scene = new GraphScene({ graph: graph('note:a>note:b note:b>note:c note:c>note:d|calls|inferred note:d>note:a') }, new ManualClock());
    const { ctx, drawn } = recordingContext();
    drawScene(ctx, scene, 1);
    expect(drawn.lines.map((l) => [l.segments, l.dashed])).toEqual([
      [2, false],
      [1, true],
      [1, false],
    ]);
  });

  it('splits a long run of one style into strokes of at most MAX_EDGES_PER_STROKE edges', () => {
    const spokes = Array.from({ length: 2 * MAX_EDGES_PER_STROKE + 3 }, (_, i) => `note:hub>note:n${i}|calls|inferred`).join(' ');
    const scene = new GraphScene({ graph: graph(spokes) }, new ManualClock());
    const { ctx, drawn } = recordingContext();
    drawScene(ctx, scene, 1);
    expect(drawn.lines.map((l) => [l.segments, l.dashed])).toEqual([
      [MAX_EDGES_PER_STROKE, true],
      [MAX_EDGES_PER_STROKE, true],
      [3, true],
    ]);
  });

  it('around a selected node dims the rest, marks its edges and outlines it in the accent colour', () => {
    const drawn = draw({ selectedNodeId: 'note:a', activeNodeId: 'note:c', highlightedNodeIds: new Set(['note:dee']) });
    expect(drawn.lines.map((l) => [l.colour, l.width, l.alpha])).toEqual([
      ['#50d2bd', 1.8, 0.9],
      ['#94a0b5', 1, 0.12],
    ]);
    expect(drawn.circles.map((c) => [c.fill, c.outline, c.outlineWidth, c.alpha])).toEqual([
      ['#4E79A7', '#50d2bd', 3, 1],
      ['#4E79A7', '#0a0e16', 1.4, 1],
      ['#4E79A7', '#ffffff', 2.5, 0.25],
      ['#ffffff', '#ffffff', 2.5, 1],
    ]);
  });

  it('gives the selected edge the accent and a highlighted edge white, over the focus colours', () => {
    const drawn = draw({ selectedEdgeId: 'edge:note:a:links_to:note:b', highlightedEdgeIds: new Set(['edge:note:b:calls:note:c']) });
    expect(drawn.lines.map((l) => [l.colour, l.width, l.alpha])).toEqual([
      ['#50d2bd', 3, 0.95],
      ['#ffffff', 2.6, 0.95],
    ]);
  });

  it('labels nodes under their circles when labels are on, semi-bold for the selected node, faded when dimmed', () => {
    const drawn = draw({ showLabels: true, selectedNodeId: 'note:b' });
    expect(drawn.labels.map((l) => [l.text, l.font, l.alpha])).toEqual([
      ['a', '12px Inter, system-ui, sans-serif', 1],
      ['b', '600 12px Inter, system-ui, sans-serif', 1],
      ['c', '12px Inter, system-ui, sans-serif', 1],
      ['dee', '12px Inter, system-ui, sans-serif', 0.4],
    ]);
    const b = drawn.circles[1];
    expect([drawn.labels[1].x, drawn.labels[1].y]).toEqual([b.x, b.y + b.r + 3]);
  });

  it('skips nodes whose disc lies wholly outside the canvas, in exact and painted draft frames alike', () => {
    const place = (scene: GraphScene) => {
      scene.resize(400, 300);
      // a inside; b just past the right side, its outline still reaching in; c and dee far outside.
      const r = scene.model.radius[1];
      scene.model.x.set([200, 400 + r, 1000, -500]);
      scene.model.y.set([150, 150, 150, 150]);
      scene.view = { x: 0, y: 0, k: 1 };
    };
    for (const quality of ['exact', 'draft'] as const) {
      const scene = new GraphScene({ graph: graph('note:a>note:b note:b>note:c|calls|inferred', ['note:a', 'note:b', 'note:c', 'note:dee']) }, new ManualClock());
      place(scene);
      const { ctx, drawn } = recordingContext();
      const frame = new RecordingFrame();
      drawScene(ctx, scene, 1, quality, frame);
      const xs = quality === 'exact' ? drawn.circles.map((c) => c.x) : frame.discs.map((d) => d.x);
      expect(xs).toEqual([200, 400 + scene.model.radius[1]]);
    }
  });

  describe('a moving frame (draft)', () => {
    it('strokes plain edges as solid one-pixel hairlines whose opacity carries their width, in long runs', () => {
      const drawn = draw({}, 2, 'draft');
      expect(drawn.lines).toEqual([
        { segments: 1, colour: '#94a0b5', width: 0.5, alpha: 1, dashed: false },
        { segments: 1, colour: '#94a0b5', width: 0.5, alpha: 0.56, dashed: false },
      ]);
      const spokes = Array.from({ length: 3 * MAX_EDGES_PER_STROKE }, (_, i) => `note:hub>note:n${i}|calls|inferred`).join(' ');
      const scene = new GraphScene({ graph: graph(spokes) }, new ManualClock());
      const { ctx, drawn: many } = recordingContext();
      drawScene(ctx, scene, 1, 'draft');
      expect(many.lines.map((l) => l.segments)).toEqual([3 * MAX_EDGES_PER_STROKE]);
    });

    it('given a DraftFrame, paints edges and nodes into one image put before anything else, in the canvas order', () => {
      const drawn = draw({ highlightedEdgeIds: new Set(['edge:note:b:calls:note:c']) }, 0.5, 'draft', new DraftFrame());
      expect([drawn.lines, drawn.circles]).toEqual([[], []]);
      expect(drawn.puts.map(({ width, height, x, y, drawnBefore }) => [width, height, x, y, drawnBefore])).toEqual([[200, 150, 0, 0, 0]]);
      const [put] = drawn.puts;
      // a → b (0,0 → 50,0 in pixels) is a plain hairline whose opacity carries its width
      // (0.5 × 1.4 × 0.5); it runs along the canvas's top edge, so half of it falls in row 0.
      expect(pixelAt(put, 25, 0)).toEqual([0x94, 0xa0, 0xb5, (255 * Math.floor(Math.round(0.35 * 256) / 2)) >> 8]);
      // b → c is highlighted: white, 1.3 pixels wide (half of it in row 0), dashed 2 on, 1.5 off from b.
      expect(pixelAt(put, 64, 0)).toEqual([255, 255, 255, Math.round(0.65 * 0.95 * 255)]);
      expect(pixelAt(put, 66, 0)[3]).toBe(0);
      // Nodes come over the edges: b's centre shows its fill, not the white edge through it.
      expect(pixelAt(put, 50, 0)).toEqual([0x4e, 0x79, 0xa7, 255]);
      // An exact frame never uses it.
      expect(draw({}, 1, 'exact', new DraftFrame()).puts).toEqual([]);
    });

    it('keeps the selected, highlighted and focus edges as styled', () => {
      const drawn = draw({ selectedEdgeId: 'edge:note:a:links_to:note:b', highlightedEdgeIds: new Set(['edge:note:b:calls:note:c']) }, 1, 'draft');
      expect(drawn.lines.map((l) => [l.colour, l.width, l.alpha, l.dashed])).toEqual([
        ['#50d2bd', 3, 0.95, false],
        ['#ffffff', 2.6, 0.95, true],
      ]);
    });

    it('paints an opaque node outline as a ring of two discs, and a dimmed node as styled', () => {
      const drawn = draw({ selectedNodeId: 'note:a' }, 1, 'draft');
      const [outer, inner] = drawn.circles;
      expect([outer.fill, inner.fill, outer.outline, inner.outline]).toEqual(['#50d2bd', '#4E79A7', '', '']);
      expect([outer.r - inner.r, (outer.r + inner.r) / 2]).toEqual([3, draw({ selectedNodeId: 'note:a' }).circles[0].r]);
      // b is a neighbour of the focus (opaque, two discs); c and dee are dimmed: one disc with its outline stroked.
      expect(drawn.circles.slice(4).map((c) => [c.alpha, c.outline])).toEqual([
        [0.25, '#0a0e16'],
        [0.25, '#0a0e16'],
      ]);
    });

    it('paints each node at its device position as a ring under its fill, a dimmed one at a quarter opacity', () => {
      const frame = new RecordingFrame();
      const drawn = draw({ selectedNodeId: 'note:a' }, 2, 'draft', frame);
      const exact = draw({ selectedNodeId: 'note:a' }, 2).circles;
      expect(frame.discs).toEqual(exact.map((c) => ({ x: 2 * c.x, y: 2 * c.y, r: 2 * c.r })));
      const [put] = drawn.puts;
      // a (selected, at the corner): its fill inside, its accent ring 6 pixels wide round it, nothing past it.
      const ra = 2 * exact[0].r;
      expect(pixelAt(put, 0, 1)).toEqual([0x4e, 0x79, 0xa7, 255]);
      expect(pixelAt(put, 0, Math.round(ra))).toEqual([0x50, 0xd2, 0xbd, 255]);
      expect(pixelAt(put, 0, Math.ceil(ra + 3.5))[3]).toBe(0);
      // dee is dimmed: its fill at a quarter opacity.
      expect(pixelAt(put, 600, 200)).toEqual([0x4e, 0x79, 0xa7, Math.round(0.25 * 255)]);
    });

    it('without a DraftFrame draws the rings itself', () => {
      const drawn = draw({}, 1, 'draft');
      expect([drawn.puts.length, drawn.circles.length]).toEqual([0, 8]);
    });
  });
});
