// Task lists: each box of the preview carries its place among the note's task items, and a tick
// changes the "[ ]" or "[x]" of exactly that item's line in the note's text.

/** The box of the `index`-th task item, clickable (ticking it edits the note). */
export function renderTaskBox(index: number, checked: boolean): string {
  return `<input type="checkbox" class="taskBox" data-task="${index}"${checked ? ' checked=""' : ''}>`;
}

const TASK_LINE = /^((?:[ \t]*>)*[ \t]*(?:[-+*]|\d{1,9}[.)])[ \t]+\[)([ xX])(\][ \t])/;
const FENCE = /^[ \t]*(?:>[ \t]*)*(`{3,}|~{3,})/;

/** Line numbers (0-based) of the task items of a note's text, skipping its properties and fenced code. */
export function taskLines(content: string): number[] {
  const lines = content.split('\n');
  const found: number[] = [];
  let start = 0;
  if (/^\uFEFF?---\r?$/.test(lines[0] ?? '')) {
    const close = lines.findIndex((line, index) => index > 0 && /^---\r?$/.test(line));
    if (close > 0) start = close + 1;
  }
  let fence: string | null = null;
  for (let index = start; index < lines.length; index += 1) {
    const line = lines[index];
    const fenceMatch = FENCE.exec(line);
    if (fenceMatch) {
      const marker = fenceMatch[1];
      if (fence === null) fence = marker;
      else if (marker[0] === fence[0] && marker.length >= fence.length) fence = null;
      continue;
    }
    if (fence === null && TASK_LINE.test(line)) found.push(index);
  }
  return found;
}

/**
 * The note's text with the `index`-th task item ticked or unticked; null when the text has no
 * such item (it changed meanwhile), so a stale click never edits another line.
 */
export function setTaskChecked(content: string, index: number, checked: boolean): string | null {
  const line = taskLines(content)[index];
  if (line === undefined) return null;
  const lines = content.split('\n');
  lines[line] = lines[line].replace(TASK_LINE, (_match, before: string, _mark: string, after: string) => `${before}${checked ? 'x' : ' '}${after}`);
  return lines.join('\n');
}
