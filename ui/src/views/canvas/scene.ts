// The 2D engine without the page: the model, the view transform, the heat schedule's fit and
// commit, and what pointer input does. The canvas host feeds it sizes and canvas-relative
// pointer positions and draws what it holds; tests drive it directly.

import type { Clock } from '../../workspace/clock';
import { DOUBLE_CLICK_HEAT, DRAG_HEAT } from './heat';
import { edgeAt, nodeAt } from './hitTest';
import { tooltipLines } from './labels';
import type { GraphNetworkProps } from './props';
import { ForceSimulation, type SimulationOptions } from './simulation';
import { centreOn, fitTransform, FIT_MARGIN, zoomAbout, type ViewTransform } from './viewTransform';

/** How long the layout must stay settled before its positions are committed. */
export const COMMIT_DELAY_MS = 700;
/** The tooltip sits this far right of and below the pointer. */
export const TOOLTIP_OFFSET = 14;

export type Cursor = 'grab' | 'grabbing' | 'pointer';

export interface Tooltip {
  x: number;
  y: number;
  title: string;
  detail: string;
}

const NO_SET: ReadonlySet<string> = new Set();

export class GraphScene {
  readonly model: ForceSimulation;
  props: GraphNetworkProps;
  view: ViewTransform = { x: 0, y: 0, k: 1 };
  fitted = false;
  width = 0;
  height = 0;
  hovered = -1;
  cursor: Cursor = 'grab';
  tooltip: Tooltip | null = null;
  private dragged = -1;
  private panning = false;
  private moved = false;
  private lastX = 0;
  private lastY = 0;
  private pressX = 0;
  private pressY = 0;
  private commitTimer: unknown = null;

  constructor(
    props: GraphNetworkProps,
    private readonly clock: Clock,
    options: SimulationOptions = {},
  ) {
    this.model = new ForceSimulation(options);
    this.props = props;
    this.model.rebuild(props.graph, props.layoutPositions ?? null);
  }

  /** Takes new inputs: a new graph rebuilds the model, a new fit request fits, a new selection centres it. */
  setProps(next: GraphNetworkProps): void {
    const previous = this.props;
    this.props = next;
    if (next.graph !== previous.graph) {
      this.model.rebuild(next.graph, next.layoutPositions ?? null);
      this.fitted = false;
      this.hovered = -1;
      this.dragged = -1;
      this.tooltip = null;
    }
    if ((next.fitRequest ?? 0) !== (previous.fitRequest ?? 0) && next.fitRequest) this.fit();
    if (next.selectedNodeId && next.selectedNodeId !== previous.selectedNodeId) this.centreOnNode(next.selectedNodeId);
  }

  /** One animation frame's work before drawing: a tick while hot, the first fit, the commit timer. */
  step(): void {
    const { ran, commitDue } = this.model.tick();
    if (!ran) return;
    if (!this.fitted && this.model.heat.coolEnoughToFit) this.fit();
    if (commitDue) this.scheduleCommit();
  }

  fit(margin = FIT_MARGIN): void {
    const m = this.model;
    const view = fitTransform(m.x, m.y, m.count, this.width, this.height, margin);
    if (!view) return;
    this.view = view;
    this.fitted = true;
  }

  /** The canvas's CSS size; until the first fit the origin stays in its centre at scale 1. */
  resize(width: number, height: number): void {
    this.width = width;
    this.height = height;
    if (!this.fitted) this.view = { x: width / 2, y: height / 2, k: 1 };
  }

  pointerDown(px: number, py: number): void {
    this.moved = false;
    this.lastX = this.pressX = px;
    this.lastY = this.pressY = py;
    const hit = nodeAt(this.model, this.view, px, py);
    if (hit >= 0) {
      this.dragged = hit;
      this.model.pin(hit);
    } else {
      this.panning = true;
      this.cursor = 'grabbing';
    }
  }

  pointerMove(px: number, py: number): void {
    const dx = px - this.lastX;
    const dy = py - this.lastY;
    this.lastX = px;
    this.lastY = py;
    if (this.dragged >= 0) {
      this.model.movePin(this.dragged, dx / this.view.k, dy / this.view.k);
      this.model.heat.warm(DRAG_HEAT);
      this.moved = true;
    } else if (this.panning) {
      this.view = { ...this.view, x: this.view.x + dx, y: this.view.y + dy };
      this.moved = true;
    } else {
      this.hover(px, py);
    }
  }

  pointerUp(): void {
    const { props, model } = this;
    if (this.dragged >= 0) {
      const node = model.graphNodes[this.dragged];
      model.release(this.dragged);
      if (!this.moved && node) props.onSelectNode?.(node);
    } else if (this.panning && !this.moved) {
      const edge = edgeAt(model, this.view, this.pressX, this.pressY);
      if (edge >= 0) props.onSelectEdge?.(model.graphEdges[edge]);
      else props.onBackgroundClick?.();
    }
    this.dragged = -1;
    this.panning = false;
    this.cursor = 'grab';
  }

  wheel(px: number, py: number, deltaY: number): void {
    this.view = zoomAbout(this.view, px, py, deltaY);
  }

  /** Warms the layout up and fits it again once it has calmed down. */
  doubleClick(): void {
    this.fitted = false;
    this.model.heat.warm(DOUBLE_CLICK_HEAT);
  }

  /** Stops the pending commit. */
  dispose(): void {
    if (this.commitTimer !== null) this.clock.clearTimer(this.commitTimer);
    this.commitTimer = null;
  }

  /** The node drawn as the focus: hovered, else selected, else active; -1 for none. */
  focus(): number {
    if (this.hovered >= 0) return this.hovered;
    return this.indexOf(this.props.selectedNodeId) ?? this.indexOf(this.props.activeNodeId) ?? -1;
  }

  indexOf(id: string | null | undefined): number | undefined {
    return id ? this.model.indexById.get(id) : undefined;
  }

  get highlightedNodes(): ReadonlySet<string> {
    return this.props.highlightedNodeIds ?? NO_SET;
  }

  get highlightedEdges(): ReadonlySet<string> {
    return this.props.highlightedEdgeIds ?? NO_SET;
  }

  private hover(px: number, py: number): void {
    const hit = nodeAt(this.model, this.view, px, py);
    this.hovered = hit;
    if (hit < 0) {
      this.cursor = 'grab';
      this.tooltip = null;
      return;
    }
    this.cursor = 'pointer';
    const [title, detail] = tooltipLines(this.model.labels[hit], this.model.graphNodes[hit], this.model.degree[hit]);
    this.tooltip = { x: px + TOOLTIP_OFFSET, y: py + TOOLTIP_OFFSET, title, detail };
  }

  private centreOnNode(id: string): void {
    const i = this.indexOf(id);
    if (i === undefined || this.width <= 0) return;
    this.view = centreOn(this.view, this.model.x[i], this.model.y[i], this.width, this.height);
  }

  private scheduleCommit(): void {
    this.dispose();
    this.commitTimer = this.clock.setTimer(() => {
      this.commitTimer = null;
      const positions = this.model.positions();
      if (positions.size > 0) this.props.onLayoutCommit?.(positions);
    }, COMMIT_DELAY_MS);
  }
}
