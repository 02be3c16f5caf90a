// Draws a scene on a 2D canvas context: edges, then nodes, then labels, in model order.

import { isLabelled, truncateLabel } from './labels';
import { paletteColour } from './palette';
import type { GraphScene } from './scene';
import { screenRadius } from './viewTransform';

export const COLOURS = { muted: '#94a0b5', dark: '#0a0e16', accent: '#50d2bd', white: '#ffffff' } as const;
export const LABEL_FONT = '12px Inter, system-ui, sans-serif';
const DIMMED_NODE_OPACITY = 0.25;
const DIMMED_LABEL_OPACITY = 0.4;
const LABEL_GAP = 3;
const DASH = [4, 3];
const SOLID: number[] = [];
/**
 * Edges one stroke holds at most. A software rasteriser strokes a path as one shape, so a run of
 * thousands of long, crossing, dashed or wider-than-hairline lines costs far more than the same
 * lines in short runs (measured: one stroke of 4,500 dashed edges took hundreds of milliseconds).
 */
export const MAX_EDGES_PER_STROKE = 16;

/** The part of a canvas context the renderer uses (a fake one serves in tests). */
export type DrawingContext = Pick<
  CanvasRenderingContext2D,
  | 'setTransform'
  | 'clearRect'
  | 'beginPath'
  | 'moveTo'
  | 'lineTo'
  | 'arc'
  | 'fill'
  | 'stroke'
  | 'setLineDash'
  | 'fillText'
  | 'strokeText'
  | 'strokeStyle'
  | 'fillStyle'
  | 'lineWidth'
  | 'globalAlpha'
  | 'font'
  | 'textAlign'
  | 'textBaseline'
  | 'lineJoin'
>;

/** What each node is this frame, as bit flags. */
const SELECTED = 1;
const ACTIVE = 2;
const HIGHLIGHTED = 4;
const FOCUS = 8;
const NEIGHBOUR = 16;

export function drawScene(ctx: DrawingContext, scene: GraphScene, ratio: number): void {
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, scene.width, scene.height);
  const roles = nodeRoles(scene);
  const focus = scene.focus();
  drawEdges(ctx, scene, focus);
  drawNodes(ctx, scene, roles, focus >= 0);
  if (scene.props.showLabels) drawLabels(ctx, scene, roles, focus >= 0);
  ctx.globalAlpha = 1;
  ctx.setLineDash(SOLID);
}

function nodeRoles(scene: GraphScene): Uint8Array {
  const m = scene.model;
  const roles = new Uint8Array(m.count);
  const mark = (i: number | undefined, role: number): void => {
    if (i !== undefined && i >= 0) roles[i] |= role;
  };
  mark(scene.indexOf(scene.props.selectedNodeId), SELECTED);
  mark(scene.indexOf(scene.props.activeNodeId), ACTIVE);
  for (const id of scene.highlightedNodes) mark(scene.indexOf(id), HIGHLIGHTED);
  const focus = scene.focus();
  if (focus >= 0) {
    roles[focus] |= FOCUS;
    for (let p = m.neighbourStart[focus]; p < m.neighbourStart[focus + 1]; p += 1) roles[m.neighbourList[p]] |= NEIGHBOUR;
  }
  return roles;
}

function drawEdges(ctx: DrawingContext, scene: GraphScene, focus: number): void {
  const { model: m, view } = scene;
  const selectedEdge = scene.props.selectedEdgeId;
  // Consecutive edges of one style share a path and a single stroke; the model order is kept.
  let open = '';
  let inRun = 0;
  for (let e = 0; e < m.edgeCount; e += 1) {
    const a = m.edgeSource[e];
    const b = m.edgeTarget[e];
    const extracted = m.edgeExtracted[e] === 1;
    const id = m.graphEdges[e].id;
    const atFocus = focus >= 0 && (a === focus || b === focus);
    let colour: string = COLOURS.muted;
    let width = extracted ? 1.4 : 1;
    let alpha = focus >= 0 ? (atFocus ? 0.9 : 0.12) : extracted ? 0.5 : 0.28;
    if (selectedEdge && id === selectedEdge) [colour, width, alpha] = [COLOURS.accent, 3, 0.95];
    else if (scene.highlightedEdges.has(id)) [colour, width, alpha] = [COLOURS.white, 2.6, 0.95];
    else if (atFocus) [colour, width] = [COLOURS.accent, 1.8];
    const style = `${colour} ${width} ${alpha} ${extracted}`;
    if (style !== open) {
      if (open) ctx.stroke();
      open = style;
      ctx.strokeStyle = colour;
      ctx.lineWidth = width;
      ctx.globalAlpha = alpha;
      ctx.setLineDash(extracted ? SOLID : DASH);
      ctx.beginPath();
      inRun = 0;
    } else if (inRun === MAX_EDGES_PER_STROKE) {
      ctx.stroke();
      ctx.beginPath();
      inRun = 0;
    }
    inRun += 1;
    ctx.moveTo(m.x[a] * view.k + view.x, m.y[a] * view.k + view.y);
    ctx.lineTo(m.x[b] * view.k + view.x, m.y[b] * view.k + view.y);
  }
  if (open) ctx.stroke();
}

function isDimmed(role: number, hasFocus: boolean): boolean {
  return hasFocus && (role & (FOCUS | NEIGHBOUR | HIGHLIGHTED | SELECTED)) === 0;
}

function drawNodes(ctx: DrawingContext, scene: GraphScene, roles: Uint8Array, hasFocus: boolean): void {
  const { model: m, view } = scene;
  ctx.setLineDash(SOLID);
  for (let i = 0; i < m.count; i += 1) {
    const role = roles[i];
    ctx.globalAlpha = isDimmed(role, hasFocus) ? DIMMED_NODE_OPACITY : 1;
    ctx.beginPath();
    ctx.arc(m.x[i] * view.k + view.x, m.y[i] * view.k + view.y, screenRadius(m.radius[i], view.k), 0, Math.PI * 2);
    ctx.fillStyle = role & HIGHLIGHTED ? COLOURS.white : paletteColour(m.colour[i]);
    ctx.fill();
    if (role & SELECTED) [ctx.strokeStyle, ctx.lineWidth] = [COLOURS.accent, 3];
    else if (role & (ACTIVE | HIGHLIGHTED | FOCUS)) [ctx.strokeStyle, ctx.lineWidth] = [COLOURS.white, 2.5];
    else [ctx.strokeStyle, ctx.lineWidth] = [COLOURS.dark, 1.4];
    ctx.stroke();
  }
}

function drawLabels(ctx: DrawingContext, scene: GraphScene, roles: Uint8Array, hasFocus: boolean): void {
  const { model: m, view } = scene;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  ctx.lineJoin = 'round';
  for (let i = 0; i < m.count; i += 1) {
    const role = roles[i];
    const labelled = isLabelled({
      prominent: (role & (SELECTED | ACTIVE | FOCUS | HIGHLIGHTED)) !== 0,
      neighbourOfFocus: (role & NEIGHBOUR) !== 0,
      degree: m.degree[i],
      maxDegree: m.maxDegree,
      nodeCount: m.count,
      k: view.k,
    });
    if (!labelled) continue;
    const text = truncateLabel(m.labels[i]);
    const x = m.x[i] * view.k + view.x;
    const y = m.y[i] * view.k + view.y + screenRadius(m.radius[i], view.k) + LABEL_GAP;
    ctx.font = role & (SELECTED | ACTIVE | FOCUS) ? `600 ${LABEL_FONT}` : LABEL_FONT;
    ctx.globalAlpha = isDimmed(role, hasFocus) ? DIMMED_LABEL_OPACITY : 1;
    ctx.strokeStyle = COLOURS.dark;
    ctx.lineWidth = 3;
    ctx.strokeText(text, x, y);
    ctx.fillStyle = COLOURS.muted;
    ctx.fillText(text, x, y);
  }
}
