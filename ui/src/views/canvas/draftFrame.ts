// A moving frame's picture below its labels, composed by script in one pixel buffer and put on
// the canvas as one image: the plain edges through the hairline mask, then the styled edges, then
// the node discs, in the order the canvas draws them. Nothing in it is drawn by the canvas, so
// the browser records and rasterises one image instead of thousands of lines and copies.

import { HairlineMask } from './hairlines';
import { parseRgb, pixelWords, stampDisc, strokeSegment, type Dash, type Pixels, type Rgb } from './pixelPaint';

export class DraftFrame {
  readonly hairlines = new HairlineMask();
  private image: ImageData | null = null;
  private view: Pixels | null = null;
  private readonly colours = new Map<string, Rgb>();

  /** Starts an empty frame of `width` × `height` pixels; `ctx` makes the buffer when the size changed. */
  begin(ctx: Pick<CanvasRenderingContext2D, 'createImageData'>, width: number, height: number): void {
    this.hairlines.reset(width, height);
    if (!this.image || this.image.width !== width || this.image.height !== height) {
      const image = ctx.createImageData(width, height);
      this.image = image;
      this.view = { width, height, data: image.data, words: pixelWords(image.data) };
    }
  }

  /** Writes the plain edges drawn into the hairline mask as `colour`: the frame's first pixels, replacing any earlier frame's. */
  paintHairlines(colour: string): void {
    this.hairlines.paint(this.pixels().data, colour);
  }

  /** A styled edge over what is painted, in pixels; `dash` in pixels too. */
  stroke(x0: number, y0: number, x1: number, y1: number, lineWidth: number, colour: string, alpha: number, dash: Dash | null): void {
    strokeSegment(this.pixels(), x0, y0, x1, y1, lineWidth, this.rgb(colour), alpha, dash);
  }

  /** A node disc over what is painted: radius `r` and an outline `outlineWidth` wide centred on its edge, in pixels. */
  disc(x: number, y: number, r: number, outlineWidth: number, fill: string, outline: string, alpha: number): void {
    stampDisc(this.pixels(), x, y, r + outlineWidth / 2, r - outlineWidth / 2, this.rgb(outline), this.rgb(fill), alpha);
  }

  /** Puts the frame on `ctx` at its origin in device pixels, replacing what was there. */
  put(ctx: Pick<CanvasRenderingContext2D, 'putImageData'>): void {
    this.pixels();
    ctx.putImageData(this.image as ImageData, 0, 0);
  }

  private pixels(): Pixels {
    if (!this.view) throw new Error('draft frame: begin() comes first');
    return this.view;
  }

  private rgb(colour: string): Rgb {
    let known = this.colours.get(colour);
    if (!known) this.colours.set(colour, (known = parseRgb(colour)));
    return known;
  }
}
