// The 2D engine on the page: owns the frame loop, the input listeners and the size observer
// of one canvas, and removes them all in `destroy`. Everything it decides is in GraphScene.

import { systemClock, type Clock } from '../../workspace/clock';
import type { GraphNetworkProps } from './props';
import { clearCorners } from './corners';
import { backingSize, draftPixelRatio } from './drawResolution';
import { DraftFrame } from './draftFrame';
import { drawScene } from './renderer';
import { GraphScene, type Tooltip } from './scene';

const MAX_PIXEL_RATIO = 2;
/** How long after the last input the picture counts as still, and is drawn exactly once more. */
const SETTLE_MS = 200;

export interface CanvasHostElements {
  container: HTMLElement;
  canvas: HTMLCanvasElement;
  tooltip: HTMLElement;
}

/** The platform's device pixel ratio, at most 2, and 1 when it gives none. */
export function devicePixelRatio(): number {
  const ratio = typeof window === 'undefined' ? 0 : window.devicePixelRatio;
  return ratio > 0 ? Math.min(ratio, MAX_PIXEL_RATIO) : 1;
}

export class CanvasGraphHost {
  readonly scene: GraphScene;
  private readonly context: CanvasRenderingContext2D | null;
  private readonly draftFrame = new DraftFrame();
  private ratio = devicePixelRatio();
  /** Canvas pixels per CSS pixel of the backing store now: the device ratio, or less while moving. */
  private backingRatio = 0;
  /** The container's corner radius in CSS pixels, kept clear on the canvas. */
  private cornerRadius = 0;
  private frame = 0;
  /** Set by every input that can change the picture; a sleeping layout is drawn again only then. */
  private stale = true;
  private lastInput = Number.NEGATIVE_INFINITY;
  /** False while the last picture drawn was a draft, so the first still frame draws it exactly. */
  private exactShown = true;
  private shownCursor = '';
  private shownTooltip: Tooltip | null | undefined = undefined;
  private readonly observer: ResizeObserver | null;
  private readonly removers: Array<() => void> = [];

  constructor(
    private readonly elements: CanvasHostElements,
    props: GraphNetworkProps,
    private readonly clock: Clock = systemClock,
  ) {
    this.scene = new GraphScene(props, clock);
    this.context = elements.canvas.getContext('2d');
    const { canvas } = elements;
    this.listen(canvas, 'pointerdown', (event) => this.onPointerDown(event as PointerEvent));
    this.listen(canvas, 'dblclick', () => this.scene.doubleClick());
    // Input can move the view, the focus or a pinned node: the next frame draws again.
    for (const type of ['pointerdown', 'wheel']) this.listen(canvas, type, this.markStale);
    for (const type of ['pointermove', 'pointerup']) this.listen(window, type, this.markStale);
    this.listen(canvas, 'wheel', (event) => this.onWheel(event as WheelEvent), { passive: false });
    this.listen(window, 'pointermove', (event) => this.onPointerMove(event as PointerEvent));
    this.listen(window, 'pointerup', () => this.scene.pointerUp());
    this.observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => this.resize());
    this.observer?.observe(elements.container);
    this.resize();
    this.frame = requestAnimationFrame(this.onFrame);
  }

  update(props: GraphNetworkProps): void {
    this.scene.setProps(props);
    this.stale = true;
  }

  destroy(): void {
    cancelAnimationFrame(this.frame);
    this.observer?.disconnect();
    for (const remove of this.removers.splice(0)) remove();
    this.scene.dispose();
  }

  private listen(target: EventTarget, type: string, handler: (event: Event) => void, options?: AddEventListenerOptions): void {
    target.addEventListener(type, handler, options);
    this.removers.push(() => target.removeEventListener(type, handler, options));
  }

  private readonly markStale = (): void => {
    this.stale = true;
    this.lastInput = this.clock.now();
  };

  private readonly onFrame = (): void => {
    this.frame = requestAnimationFrame(this.onFrame);
    const ticked = this.scene.step();
    const moving = ticked || this.clock.now() - this.lastInput < SETTLE_MS;
    if (this.context && (ticked || this.stale || (!moving && !this.exactShown))) {
      const { width, height } = this.scene;
      const ratio = moving ? draftPixelRatio(width, height, this.ratio) : this.ratio;
      this.useBackingRatio(ratio);
      drawScene(this.context, this.scene, ratio, moving ? 'draft' : 'exact', this.draftFrame);
      clearCorners(this.context, width, height, this.cornerRadius);
      this.exactShown = !moving;
    }
    this.stale = false;
    this.showPointerState();
  };

  private resize(): void {
    const { container, canvas } = this.elements;
    const width = container.clientWidth;
    const height = container.clientHeight;
    this.ratio = devicePixelRatio();
    this.cornerRadius = typeof getComputedStyle === 'undefined' ? 0 : parseFloat(getComputedStyle(container).borderTopLeftRadius) || 0;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    this.scene.resize(width, height);
    this.backingRatio = 0;
    this.useBackingRatio(this.ratio);
    this.stale = true;
  }

  /** Sizes the backing store for `ratio` canvas pixels per CSS pixel (which clears it) when it differs. */
  private useBackingRatio(ratio: number): void {
    if (ratio === this.backingRatio) return;
    this.backingRatio = ratio;
    const { canvas } = this.elements;
    [canvas.width, canvas.height] = backingSize(this.scene.width, this.scene.height, ratio);
  }

  private canvasPoint(event: MouseEvent): [number, number] {
    const rect = this.elements.canvas.getBoundingClientRect();
    return [event.clientX - rect.left, event.clientY - rect.top];
  }

  private onPointerDown(event: PointerEvent): void {
    if (event.button !== 0) return;
    this.scene.pointerDown(...this.canvasPoint(event));
    this.showPointerState();
  }

  private onPointerMove(event: PointerEvent): void {
    this.scene.pointerMove(...this.canvasPoint(event));
    this.showPointerState();
  }

  private onWheel(event: WheelEvent): void {
    event.preventDefault();
    const [x, y] = this.canvasPoint(event);
    this.scene.wheel(x, y, event.deltaY);
  }

  /** Applies the scene's cursor and tooltip to the page, touching the DOM only when they changed. */
  private showPointerState(): void {
    const { canvas, tooltip } = this.elements;
    if (this.scene.cursor !== this.shownCursor) {
      this.shownCursor = this.scene.cursor;
      canvas.style.cursor = this.scene.cursor;
    }
    const next = this.scene.tooltip;
    if (next === this.shownTooltip) return;
    this.shownTooltip = next;
    if (!next) {
      tooltip.style.opacity = '0';
      return;
    }
    writeTooltip(tooltip, next);
  }
}

/** Fills the tooltip with plain text (labels are never read as markup) and shows it. */
function writeTooltip(element: HTMLElement, tip: Tooltip): void {
  const title = document.createElement('strong');
  title.style.display = 'block';
  title.textContent = tip.title;
  const detail = document.createElement('span');
  detail.style.cssText = 'display:block;font-size:11px;font-weight:800;color:#94a0b5';
  detail.textContent = tip.detail;
  element.replaceChildren(title, detail);
  element.style.transform = `translate(${tip.x}px, ${tip.y}px)`;
  element.style.opacity = '1';
}
