// Node discs drawn once and blitted: a moving frame draws every node as one copy of a small
// pre-drawn image at whole device pixels instead of rasterising two anti-aliased circles. In a
// software rasteriser (a page without a GPU) the copy costs about half as much per node. Where the
// page offers detached canvases, each disc is kept as an image bitmap: copying from a canvas
// element makes the browser take a snapshot of it on every copy, which for 1,500 nodes cost more
// script time per frame than all the rest of the drawing.

/** The part of a canvas context a sprite is drawn with. */
type SpritePainter = Pick<CanvasRenderingContext2D, 'beginPath' | 'arc' | 'fill' | 'fillStyle'>;

/** A square drawing surface of the given size in device pixels (a canvas element in the page). */
export interface SpriteSurface {
  readonly width: number;
  readonly height: number;
  getContext(kind: '2d'): SpritePainter | null;
  /** Present on detached canvases: hands over what was painted as an immutable bitmap. */
  transferToImageBitmap?(): ImageBitmap;
}

export interface NodeSprite {
  image: CanvasImageSource;
  /** The distance from the image's corner to the disc's centre, in device pixels. */
  half: number;
}

/** Radii are rounded to this step (device pixels), so neighbouring sizes share one image. */
const RADIUS_STEP = 0.5;
/** Images kept at most; past it the cache starts again, since a zoom changes every size at once. */
export const MAX_NODE_SPRITES = 512;

export class NodeSprites {
  private readonly images = new Map<string, NodeSprite>();
  private usable: boolean | null = null;

  constructor(private readonly makeSurface: (size: number) => SpriteSurface | null) {}

  /** Whether surfaces can be drawn on here (a page without canvas support has none). */
  available(): boolean {
    this.usable ??= this.makeSurface(1)?.getContext('2d') != null;
    return this.usable;
  }

  /**
   * A disc of radius `r` filled with `fill`, with an outline of `outlineWidth` centred on its
   * edge, all in device pixels. Only called once `available()` said yes.
   */
  sprite(fill: string, outline: string, outlineWidth: number, r: number): NodeSprite {
    const radius = Math.max(RADIUS_STEP, Math.round(r / RADIUS_STEP) * RADIUS_STEP);
    const key = `${fill} ${outline} ${outlineWidth} ${radius}`;
    const known = this.images.get(key);
    if (known) return known;
    if (this.images.size >= MAX_NODE_SPRITES) this.images.clear();
    const made = this.draw(fill, outline, outlineWidth, radius);
    this.images.set(key, made);
    return made;
  }

  clear(): void {
    this.images.clear();
  }

  private draw(fill: string, outline: string, outlineWidth: number, r: number): NodeSprite {
    const outer = r + outlineWidth / 2;
    const half = Math.ceil(outer) + 1;
    const surface = this.makeSurface(2 * half);
    const painter = surface?.getContext('2d');
    if (!surface || !painter) throw new Error('node sprites: no drawing surface');
    // The outline colour under a smaller disc of the fill colour paints the ring a stroke would.
    fillDisc(painter, half, half, outer, outline);
    if (r > outlineWidth / 2) fillDisc(painter, half, half, r - outlineWidth / 2, fill);
    const image = surface.transferToImageBitmap ? surface.transferToImageBitmap() : (surface as unknown as CanvasImageSource);
    return { image, half };
  }
}

/** Fills one circle: the node shape of every frame, and of the sprites. */
export function fillDisc(painter: SpritePainter, x: number, y: number, r: number, colour: string): void {
  painter.beginPath();
  painter.arc(x, y, r, 0, Math.PI * 2);
  painter.fillStyle = colour;
  painter.fill();
}

/** Sprite surfaces as detached canvases where the page has them, else canvas elements of the current document. */
export function canvasSpriteSurface(size: number): SpriteSurface | null {
  if (typeof OffscreenCanvas !== 'undefined') {
    const detached = new OffscreenCanvas(size, size);
    if (detached.getContext('2d')) return detached as unknown as SpriteSurface;
  }
  if (typeof document === 'undefined') return null;
  const canvas = document.createElement('canvas');
  canvas.width = size;
  canvas.height = size;
  return canvas;
}
