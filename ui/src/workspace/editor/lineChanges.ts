import { diffPatch } from 'node-diff3';
import { splitLines } from '../outsideChanges';

/** One replaced range of the old text, in character offsets of the old text. */
export interface TextChange {
  from: number;
  to: number;
  insert: string;
}

/**
 * The changed lines that turn `before` into `after`, as separate ranges, so that an editor
 * given them keeps the cursor and the scroll position wherever the text did not change
 * (a whole-text replacement would move both to one end).
 */
export function lineChanges(before: string, after: string): TextChange[] {
  const oldLines = splitLines(before);
  const starts = [0];
  for (const line of oldLines) starts.push(starts[starts.length - 1] + line.length);
  return diffPatch(oldLines, splitLines(after)).map(({ buffer1, buffer2 }) => ({
    from: starts[buffer1.offset],
    to: starts[buffer1.offset + buffer1.length],
    insert: buffer2.chunk.join(''),
  }));
}
