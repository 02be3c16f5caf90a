import { useEffect, useMemo, useState, type RefObject } from 'react';

const OVERSCAN_PX = 320;

/** The first index whose row ends below `y`. */
function firstBelow(ends: Float64Array, y: number): number {
  let low = 0;
  let high = ends.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (ends[mid] <= y) low = mid + 1;
    else high = mid;
  }
  return low;
}

export interface VirtualWindow {
  /** The top of each row. */
  tops: Float64Array;
  total: number;
  start: number;
  end: number;
}

/**
 * Which rows of a scrolling list to render: only those near the visible part, so that a
 * vault of tens of thousands of notes costs no more to show than a small one.
 */
export function useVirtualRows(scroller: RefObject<HTMLElement | null>, heights: readonly number[]): VirtualWindow {
  const [viewport, setViewport] = useState({ top: 0, height: 900 });
  useEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const read = () => setViewport({ top: element.scrollTop, height: element.clientHeight || 900 });
    read();
    element.addEventListener('scroll', read, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(read);
    observer?.observe(element);
    return () => {
      element.removeEventListener('scroll', read);
      observer?.disconnect();
    };
  }, [scroller]);
  const { tops, ends, total } = useMemo(() => {
    const tops = new Float64Array(heights.length);
    const ends = new Float64Array(heights.length);
    let y = 0;
    heights.forEach((height, index) => {
      tops[index] = y;
      y += height;
      ends[index] = y;
    });
    return { tops, ends, total: y };
  }, [heights]);
  const start = firstBelow(ends, viewport.top - OVERSCAN_PX);
  const end = Math.min(heights.length, firstBelow(ends, viewport.top + viewport.height + OVERSCAN_PX) + 1);
  return { tops, total, start, end };
}
