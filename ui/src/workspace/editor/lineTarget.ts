/** A requested line number floored and kept within 1 … the number of lines. */
export function clampLineNumber(line: number, lineCount: number): number {
  const whole = Number.isFinite(line) ? Math.floor(line) : 1;
  return Math.min(Math.max(whole, 1), Math.max(lineCount, 1));
}
