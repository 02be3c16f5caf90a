// Draws a scene on a 2D canvas context: edges, then nodes, then labels, in model order.

import { backingSize } from './drawResolution';
import type { DraftFrame } from './draftFrame';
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
/** Hairlines have a fast path in every rasteriser, so a moving frame without a DraftFrame strokes them in long runs. */
export const MAX_DRAFT_EDGES_PER_STROKE = 1024;

/**
 * `exact` draws every edge and outline as styled; `draft` serves frames in which the picture moves
 * (a running layout, a drag, a pan): plain edges become solid one-pixel hairlines whose opacity
 * carries their width, and node outlines become filled rings; given a DraftFrame, all of it is
 * painted by script into one image. Small differences that no eye catches in motion buy a frame
 * that fits the display's refresh; the first still frame is exact again.
 */
export type DrawQuality = 'exact' | 'draft';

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
  | 'createImageData'
  | 'putImageData'
>;

/** What each node is this frame, as bit flags. */
const SELECTED = 1;
const ACTIVE = 2;
const HIGHLIGHTED = 4;
const FOCUS = 8;
const NEIGHBOUR = 16;

/**
 * Draws the scene at `ratio` canvas pixels per CSS pixel. A draft frame given `frame` paints its
 * edges and nodes there and puts them as one image (the frame's first pixels), then draws labels.
 */
export function drawScene(ctx: DrawingContext, scene: GraphScene, ratio: number, quality: DrawQuality = 'exact', frame?: DraftFrame): void {
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, scene.width, scene.height);
  const roles = nodeRoles(scene);
  const focus = scene.focus();
  const draft = quality === 'draft';
  if (draft && frame) {
    paintDraft(ctx, scene, roles, focus, ratio, frame);
  } else {
    drawEdges(ctx, scene, focus, draft ? ratio : 0);
    drawNodes(ctx, scene, roles, focus >= 0, draft);
  }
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

/** One edge's look this frame; `plain` marks a draft hairline in the muted colour. */
interface EdgeLook {
  colour: string;
  width: number;
  alpha: number;
  dashed: boolean;
  plain: boolean;
}

/**
 * The look of edge `e` (written into `look`, which is returned); a non-zero `draftRatio` (the
 * canvas pixels per CSS pixel) turns plain edges into hairlines whose opacity carries their width.
 */
function edgeLook(scene: GraphScene, e: number, focus: number, draftRatio: number, look: EdgeLook): EdgeLook {
  const m = scene.model;
  const a = m.edgeSource[e];
  const b = m.edgeTarget[e];
  const extracted = m.edgeExtracted[e] === 1;
  const id = m.graphEdges[e].id;
  const atFocus = focus >= 0 && (a === focus || b === focus);
  const selectedEdge = scene.props.selectedEdgeId;
  look.colour = COLOURS.muted;
  look.width = extracted ? 1.4 : 1;
  look.alpha = focus >= 0 ? (atFocus ? 0.9 : 0.12) : extracted ? 0.5 : 0.28;
  look.dashed = !extracted;
  look.plain = false;
  if (selectedEdge && id === selectedEdge) [look.colour, look.width, look.alpha] = [COLOURS.accent, 3, 0.95];
  else if (scene.highlightedEdges.has(id)) [look.colour, look.width, look.alpha] = [COLOURS.white, 2.6, 0.95];
  else if (atFocus) [look.colour, look.width] = [COLOURS.accent, 1.8];
  else if (draftRatio > 0) {
    look.alpha = Math.min(1, look.alpha * look.width * draftRatio);
    [look.width, look.dashed, look.plain] = [1 / draftRatio, false, true];
  }
  return look;
}

const newLook = (): EdgeLook => ({ colour: '', width: 0, alpha: 0, dashed: false, plain: false });

/**
 * Paints a draft frame's edges and nodes into `frame` in the canvas's order (plain edges through
 * the hairline mask, styled edges, then nodes, each in model order) and puts it on `ctx`.
 */
function paintDraft(ctx: DrawingContext, scene: GraphScene, roles: Uint8Array, focus: number, ratio: number, frame: DraftFrame): void {
  const { model: m, view } = scene;
  frame.begin(ctx, ...backingSize(scene.width, scene.height, ratio));
  const k = view.k * ratio;
  const [dx, dy] = [view.x * ratio, view.y * ratio];
  const look = newLook();
  const styled: number[] = [];
  for (let e = 0; e < m.edgeCount; e += 1) {
    if (!edgeLook(scene, e, focus, ratio, look).plain) {
      styled.push(e);
      continue;
    }
    const a = m.edgeSource[e];
    const b = m.edgeTarget[e];
    frame.hairlines.line(m.x[a] * k + dx, m.y[a] * k + dy, m.x[b] * k + dx, m.y[b] * k + dy, look.alpha);
  }
  frame.paintHairlines(COLOURS.muted);
  const dash = { on: DASH[0] * ratio, off: DASH[1] * ratio };
  for (const e of styled) {
    const { colour, width, alpha, dashed } = edgeLook(scene, e, focus, ratio, look);
    const a = m.edgeSource[e];
    const b = m.edgeTarget[e];
    frame.stroke(m.x[a] * k + dx, m.y[a] * k + dy, m.x[b] * k + dx, m.y[b] * k + dy, width * ratio, colour, alpha, dashed ? dash : null);
  }
  const hasFocus = focus >= 0;
  for (let i = 0; i < m.count; i += 1) {
    const r = screenRadius(m.radius[i], view.k);
    if (offCanvas(scene, m.x[i] * view.k + view.x, m.y[i] * view.k + view.y, r)) continue;
    const { fill, outline, outlineWidth } = nodeStyle(roles[i], m.colour[i]);
    const alpha = isDimmed(roles[i], hasFocus) ? DIMMED_NODE_OPACITY : 1;
    frame.disc(m.x[i] * k + dx, m.y[i] * k + dy, r * ratio, outlineWidth * ratio, fill, outline, alpha);
  }
  frame.put(ctx);
}

/** Strokes the edges; a non-zero `draftRatio` (the canvas pixels per CSS pixel) draws plain edges as hairlines. */
function drawEdges(ctx: DrawingContext, scene: GraphScene, focus: number, draftRatio: number): void {
  const { model: m, view } = scene;
  const runLimit = draftRatio > 0 ? MAX_DRAFT_EDGES_PER_STROKE : MAX_EDGES_PER_STROKE;
  const look = newLook();
  // Consecutive edges of one style share a path and a single stroke; the model order is kept.
  let open = '';
  let inRun = 0;
  for (let e = 0; e < m.edgeCount; e += 1) {
    const { colour, width, alpha, dashed } = edgeLook(scene, e, focus, draftRatio, look);
    const style = `${colour} ${width} ${alpha} ${dashed}`;
    if (style !== open) {
      if (open) ctx.stroke();
      open = style;
      ctx.strokeStyle = colour;
      ctx.lineWidth = width;
      ctx.globalAlpha = alpha;
      ctx.setLineDash(dashed ? DASH : SOLID);
      ctx.beginPath();
      inRun = 0;
    } else if (inRun === runLimit) {
      ctx.stroke();
      ctx.beginPath();
      inRun = 0;
    }
    inRun += 1;
    const a = m.edgeSource[e];
    const b = m.edgeTarget[e];
    ctx.moveTo(m.x[a] * view.k + view.x, m.y[a] * view.k + view.y);
    ctx.lineTo(m.x[b] * view.k + view.x, m.y[b] * view.k + view.y);
  }
  if (open) ctx.stroke();
}

/** The widest outline any node gets, so that a disc whose outline could still show is drawn. */
const WIDEST_OUTLINE = 3;

/**
 * Whether a node disc of radius `r` at canvas point (x, y), outline included, lies wholly outside
 * the canvas: before the first fit a large layout spreads far past it, and every copy or circle
 * costs the page its call even when no pixel of it shows.
 */
function offCanvas(scene: GraphScene, x: number, y: number, r: number): boolean {
  const reach = r + WIDEST_OUTLINE / 2 + 1;
  return x + reach < 0 || y + reach < 0 || x - reach > scene.width || y - reach > scene.height;
}

function isDimmed(role: number, hasFocus: boolean): boolean {
  return hasFocus && (role & (FOCUS | NEIGHBOUR | HIGHLIGHTED | SELECTED)) === 0;
}

interface NodeStyle {
  fill: string;
  outline: string;
  outlineWidth: number;
}

function nodeStyle(role: number, colour: number): NodeStyle {
  const fill = role & HIGHLIGHTED ? COLOURS.white : paletteColour(colour);
  if (role & SELECTED) return { fill, outline: COLOURS.accent, outlineWidth: 3 };
  if (role & (ACTIVE | HIGHLIGHTED | FOCUS)) return { fill, outline: COLOURS.white, outlineWidth: 2.5 };
  return { fill, outline: COLOURS.dark, outlineWidth: 1.4 };
}

function drawNodes(ctx: DrawingContext, scene: GraphScene, roles: Uint8Array, hasFocus: boolean, draft: boolean): void {
  const { model: m, view } = scene;
  ctx.setLineDash(SOLID);
  for (let i = 0; i < m.count; i += 1) {
    const role = roles[i];
    const x = m.x[i] * view.k + view.x;
    const y = m.y[i] * view.k + view.y;
    const r = screenRadius(m.radius[i], view.k);
    if (offCanvas(scene, x, y, r)) continue;
    const dimmed = isDimmed(role, hasFocus);
    ctx.globalAlpha = dimmed ? DIMMED_NODE_OPACITY : 1;
    const { fill, outline, outlineWidth } = nodeStyle(role, m.colour[i]);
    if (draft && !dimmed && outlineWidth < r) {
      // An outline centred on the circle's edge covers the ring from r - w/2 to r + w/2: a disc
      // in the outline colour under a smaller disc in the fill colour paints the same opaque
      // pixels, and filling is far cheaper than stroking a curve.
      fillDisc(ctx, x, y, r + outlineWidth / 2, outline);
      fillDisc(ctx, x, y, r - outlineWidth / 2, fill);
      continue;
    }
    fillDisc(ctx, x, y, r, fill);
    ctx.strokeStyle = outline;
    ctx.lineWidth = outlineWidth;
    ctx.stroke();
  }
}

/** Fills one circle: the node shape of a frame the canvas draws. */
function fillDisc(ctx: DrawingContext, x: number, y: number, r: number, colour: string): void {
  ctx.beginPath();
  ctx.arc(x, y, r, 0, Math.PI * 2);
  ctx.fillStyle = colour;
  ctx.fill();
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
