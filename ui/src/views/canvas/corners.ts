// The canvas keeps its own rounded corners. A rounded clip around a canvas that changes every
// frame makes the compositor mask the whole canvas again with each frame, which without a GPU
// cost more than drawing the graph; clearing four corner pieces after each frame costs nothing.

/** The part of a canvas context the corners are cleared with. */
export type CornerContext = Pick<
  CanvasRenderingContext2D,
  'beginPath' | 'moveTo' | 'lineTo' | 'arc' | 'closePath' | 'fill' | 'globalCompositeOperation' | 'fillStyle'
>;

/**
 * Makes the area outside a rounded rectangle of the given size and corner radius (canvas units)
 * transparent again: for each corner, the piece between the corner point and the quarter circle.
 */
export function clearCorners(ctx: CornerContext, width: number, height: number, radius: number): void {
  const r = Math.min(radius, width / 2, height / 2);
  if (!(r > 0)) return;
  const previous = ctx.globalCompositeOperation;
  ctx.globalCompositeOperation = 'destination-out';
  ctx.fillStyle = '#000';
  ctx.beginPath();
  const corners: Array<[number, number, number, number]> = [
    // corner x, corner y, and the direction from the corner towards the arc's centre
    [0, 0, 1, 1],
    [width, 0, -1, 1],
    [width, height, -1, -1],
    [0, height, 1, -1],
  ];
  for (const [x, y, dx, dy] of corners) {
    const cx = x + dx * r;
    const cy = y + dy * r;
    // The quarter circle runs from the point on the horizontal side to the one on the vertical side.
    const start = Math.atan2(-dy, 0);
    const end = Math.atan2(0, -dx);
    ctx.moveTo(x, y);
    ctx.lineTo(cx, y);
    ctx.arc(cx, cy, r, start, end, dx * dy > 0);
    ctx.closePath();
  }
  ctx.fill();
  ctx.globalCompositeOperation = previous;
}
