// The 2D layout: a tick-driven force simulation over typed arrays, with no DOM and no timers,
// so the page, the tests and the benchmark drive it the same way. The model is rebuilt from
// every new draw graph; node i of the arrays is node i of the graph.

import type { GraphEdge, GraphNode, KnowledgeGraph } from '../../graph';
import { HeatSchedule } from './heat';
import { colourIndex } from './palette';
import { BarnesHutTree } from './quadtree';
import { seededRandom } from './random';
import type { LayoutPosition, LayoutPositions } from './savedLayout';

export const SPRING_LENGTH = 70;
export const SPRING_STIFFNESS = 0.05;
export const ORIGIN_PULL = 0.02;
export const VELOCITY_RETENTION = 0.85;
export const SPEED_LIMIT = 140;
/** Collision (quadratic) runs only for graphs of at most this many nodes. */
export const COLLISION_NODE_LIMIT = 150;
export const COLLISION_GAP = 8;
const SPIRAL_ANGLE = 2.399963;
/** Half the side of the square in which a node that lost its position is placed again. */
const RESCUE_SPREAD = 40;

/** World radius of a node: 5 plus up to 16 by its share of the largest degree. */
export function baseRadius(degree: number, maxDegree: number): number {
  return 5 + 16 * Math.sqrt(degree / maxDegree);
}

/** Where node number i starts when it has no earlier position: a sunflower spiral. */
export function spiralPoint(i: number): LayoutPosition {
  const r = 40 + 12 * Math.sqrt(i);
  return { x: Math.cos(i * SPIRAL_ANGLE) * r, y: Math.sin(i * SPIRAL_ANGLE) * r };
}

export interface SimulationOptions {
  /** Used where a position must be made up; seeded by default so layouts repeat. */
  random?: () => number;
}

export class ForceSimulation {
  readonly heat = new HeatSchedule();
  count = 0;
  ids: string[] = [];
  labels: string[] = [];
  graphNodes: GraphNode[] = [];
  colour = new Int32Array(0);
  degree = new Int32Array(0);
  maxDegree = 1;
  radius = new Float64Array(0);
  x = new Float64Array(0);
  y = new Float64Array(0);
  vx = new Float64Array(0);
  vy = new Float64Array(0);
  pinned = new Uint8Array(0);
  pinX = new Float64Array(0);
  pinY = new Float64Array(0);
  indexById = new Map<string, number>();
  /** Each node's neighbours: neighbourList[neighbourStart[i] .. neighbourStart[i + 1]). */
  neighbourStart = new Int32Array(1);
  neighbourList = new Int32Array(0);
  edgeCount = 0;
  graphEdges: GraphEdge[] = [];
  edgeSource = new Int32Array(0);
  edgeTarget = new Int32Array(0);
  edgeExtracted = new Uint8Array(0);
  private readonly tree = new BarnesHutTree();
  private readonly random: () => number;

  constructor(options: SimulationOptions = {}) {
    this.random = options.random ?? seededRandom(1);
  }

  /**
   * Takes a new graph. A node keeps the position it had in the previous model, else takes its
   * saved one, else a spiral point; the heat restarts at 1.
   */
  rebuild(graph: KnowledgeGraph, saved: LayoutPositions | null = null): void {
    const previous = this.positionsById();
    const n = graph.nodes.length;
    this.count = n;
    this.graphNodes = graph.nodes.slice();
    this.ids = graph.nodes.map((node) => node.id);
    this.labels = graph.nodes.map((node) => String(node.label ?? node.id));
    this.indexById = new Map(this.ids.map((id, i) => [id, i]));
    this.allocate(n);
    this.readEdges(graph.edges);
    for (let i = 0; i < n; i += 1) {
      const node = graph.nodes[i];
      this.colour[i] = colourIndex(node);
      const start = previous.get(node.id) ?? savedPosition(saved, node.id) ?? spiralPoint(i);
      this.x[i] = start.x;
      this.y[i] = start.y;
    }
    let maxDegree = 1;
    for (let i = 0; i < n; i += 1) maxDegree = Math.max(maxDegree, this.degree[i]);
    this.maxDegree = maxDegree;
    for (let i = 0; i < n; i += 1) this.radius[i] = baseRadius(this.degree[i], maxDegree);
    this.heat.restart();
  }

  /** Runs one tick while hot; false when asleep or empty. `commitDue` is set when this tick crossed the commit heat. */
  tick(): { ran: boolean; commitDue: boolean } {
    if (this.count === 0 || !this.heat.running) return { ran: false, commitDue: false };
    const n = this.count;
    this.rescueLostNodes();
    this.tree.build(this.x, this.y, n);
    this.tree.applyRepulsion(this.x, this.y, this.vx, this.vy, n);
    this.applySprings();
    this.integrate();
    if (n <= COLLISION_NODE_LIMIT) this.collide();
    return { ran: true, commitDue: this.heat.cool() };
  }

  /** Pins a node where it is (the start of a drag). */
  pin(i: number): void {
    this.pinned[i] = 1;
    this.pinX[i] = this.x[i];
    this.pinY[i] = this.y[i];
  }

  movePin(i: number, dx: number, dy: number): void {
    this.pinX[i] += dx;
    this.pinY[i] += dy;
  }

  release(i: number): void {
    this.pinned[i] = 0;
  }

  /** The positions of all nodes with finite coordinates, node id → {x, y}. */
  positions(): Map<string, LayoutPosition> {
    const out = new Map<string, LayoutPosition>();
    for (let i = 0; i < this.count; i += 1) {
      if (Number.isFinite(this.x[i]) && Number.isFinite(this.y[i])) out.set(this.ids[i], { x: this.x[i], y: this.y[i] });
    }
    return out;
  }

  private positionsById(): Map<string, LayoutPosition> {
    const out = new Map<string, LayoutPosition>();
    for (let i = 0; i < this.count; i += 1) out.set(this.ids[i], { x: this.x[i], y: this.y[i] });
    return out;
  }

  private allocate(n: number): void {
    this.colour = new Int32Array(n);
    this.degree = new Int32Array(n);
    this.radius = new Float64Array(n);
    this.x = new Float64Array(n);
    this.y = new Float64Array(n);
    this.vx = new Float64Array(n);
    this.vy = new Float64Array(n);
    this.pinned = new Uint8Array(n);
    this.pinX = new Float64Array(n);
    this.pinY = new Float64Array(n);
  }

  /** Keeps the edges whose two ends are nodes; counts degrees and builds the neighbour lists. */
  private readEdges(edges: readonly GraphEdge[]): void {
    const n = this.count;
    const source = new Int32Array(edges.length);
    const target = new Int32Array(edges.length);
    const extracted = new Uint8Array(edges.length);
    const kept: GraphEdge[] = [];
    for (const edge of edges) {
      const s = this.indexById.get(edge.source);
      const t = this.indexById.get(edge.target);
      if (s === undefined || t === undefined) continue;
      source[kept.length] = s;
      target[kept.length] = t;
      extracted[kept.length] = edge.provenance === 'extracted' ? 1 : 0;
      kept.push(edge);
      this.degree[s] += 1;
      this.degree[t] += 1;
    }
    const m = kept.length;
    this.edgeCount = m;
    this.graphEdges = kept;
    this.edgeSource = source.slice(0, m);
    this.edgeTarget = target.slice(0, m);
    this.edgeExtracted = extracted.slice(0, m);
    const start = new Int32Array(n + 1);
    for (let e = 0; e < m; e += 1) {
      start[source[e] + 1] += 1;
      start[target[e] + 1] += 1;
    }
    for (let i = 0; i < n; i += 1) start[i + 1] += start[i];
    const fill = start.slice(0, n);
    const list = new Int32Array(2 * m);
    for (let e = 0; e < m; e += 1) {
      list[fill[source[e]]++] = target[e];
      list[fill[target[e]]++] = source[e];
    }
    this.neighbourStart = start;
    this.neighbourList = list;
  }

  private applySprings(): void {
    const { x, y, vx, vy, edgeSource, edgeTarget } = this;
    for (let e = 0; e < this.edgeCount; e += 1) {
      const a = edgeSource[e];
      const b = edgeTarget[e];
      const dx = x[b] - x[a];
      const dy = y[b] - y[a];
      const s = Math.sqrt(dx * dx + dy * dy) || 0.01;
      const scale = (SPRING_STIFFNESS * (s - SPRING_LENGTH)) / s;
      vx[a] += dx * scale;
      vy[a] += dy * scale;
      vx[b] -= dx * scale;
      vy[b] -= dy * scale;
    }
  }

  /**
   * Places a node whose position is not finite at a random point near the origin, before any
   * force is summed: one such node would otherwise spread NaN through the quadtree to all others.
   */
  private rescueLostNodes(): void {
    const { x, y, vx, vy } = this;
    for (let i = 0; i < this.count; i += 1) {
      if (Number.isFinite(x[i]) && Number.isFinite(y[i])) continue;
      x[i] = (this.random() * 2 - 1) * RESCUE_SPREAD;
      y[i] = (this.random() * 2 - 1) * RESCUE_SPREAD;
      vx[i] = 0;
      vy[i] = 0;
    }
  }

  private integrate(): void {
    const { x, y, vx, vy, pinned, pinX, pinY } = this;
    const alpha = this.heat.alpha;
    const limitSquared = SPEED_LIMIT * SPEED_LIMIT;
    for (let i = 0; i < this.count; i += 1) {
      let ux = vx[i] - ORIGIN_PULL * x[i];
      let uy = vy[i] - ORIGIN_PULL * y[i];
      if (pinned[i]) {
        x[i] = pinX[i];
        y[i] = pinY[i];
        vx[i] = 0;
        vy[i] = 0;
        continue;
      }
      ux *= VELOCITY_RETENTION;
      uy *= VELOCITY_RETENTION;
      const speedSquared = ux * ux + uy * uy;
      if (speedSquared > limitSquared) {
        const scale = SPEED_LIMIT / Math.sqrt(speedSquared);
        ux *= scale;
        uy *= scale;
      }
      vx[i] = ux;
      vy[i] = uy;
      x[i] += ux * alpha;
      y[i] += uy * alpha;
    }
  }

  private collide(): void {
    const { x, y, radius, pinned } = this;
    const n = this.count;
    for (let i = 0; i < n; i += 1) {
      for (let j = i + 1; j < n; j += 1) {
        const least = radius[i] + radius[j] + COLLISION_GAP;
        const dx = x[j] - x[i];
        const dy = y[j] - y[i];
        const squared = dx * dx + dy * dy;
        if (squared >= least * least) continue;
        const s = Math.sqrt(squared) || 0.01;
        const push = (least - s) / 2 / s;
        if (!pinned[i]) {
          x[i] -= dx * push;
          y[i] -= dy * push;
        }
        if (!pinned[j]) {
          x[j] += dx * push;
          y[j] += dy * push;
        }
      }
    }
  }
}

function savedPosition(saved: LayoutPositions | null, id: string): LayoutPosition | null {
  const position = saved?.get(id);
  if (!position || !Number.isFinite(position.x) || !Number.isFinite(position.y)) return null;
  return { x: position.x, y: position.y };
}
