// @vitest-environment jsdom
import { act } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { CanvasGraphNetwork } from '../../src/views/canvas';
import { render } from '../editor/render';
import { graph } from '../graph/fixtures';

// jsdom has no 2D canvas; the engine then runs without drawing.
HTMLCanvasElement.prototype.getContext = (() => null) as typeof HTMLCanvasElement.prototype.getContext;

function press(target: EventTarget, type: string, x: number, y: number) {
  act(() => {
    target.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0 }));
  });
}

describe('CanvasGraphNetwork', () => {
  it('renders a container with the canvas and a hidden tooltip that never catches the pointer', () => {
    const view = render(<CanvasGraphNetwork graph={graph('note:a>note:b')} />);
    const container = view.container.firstElementChild as HTMLElement;
    const canvas = container.querySelector('canvas')!;
    const tooltip = container.querySelector('[role="tooltip"]') as HTMLElement;
    expect(container.style.minHeight).toBe('420px');
    expect(canvas.style.cursor).toBe('grab');
    expect([tooltip.style.opacity, tooltip.style.pointerEvents]).toEqual(['0', 'none']);
    view.unmount();
  });

  it('forwards a background click to the latest callback, and stops listening once unmounted', () => {
    const first = vi.fn();
    const latest = vi.fn();
    const cancel = vi.spyOn(window, 'cancelAnimationFrame');
    const g = graph('note:a>note:b');
    const view = render(<CanvasGraphNetwork graph={g} onBackgroundClick={first} />);
    view.rerender(<CanvasGraphNetwork graph={g} onBackgroundClick={latest} />);
    const canvas = view.container.querySelector('canvas')!;
    press(canvas, 'pointerdown', -500, -500);
    press(window, 'pointerup', -500, -500);
    expect([first.mock.calls.length, latest.mock.calls.length]).toEqual([0, 1]);
    view.unmount();
    expect(cancel).toHaveBeenCalled();
    press(canvas, 'pointerdown', -500, -500);
    press(window, 'pointerup', -500, -500);
    expect(latest).toHaveBeenCalledTimes(1);
  });
});
