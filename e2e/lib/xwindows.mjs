// The titles of the X windows on the test display, read with xwininfo. Window titles change
// asynchronously (the page asks the core, the core asks GTK), so checks poll.

import { execFileSync } from 'node:child_process';

export function windowTitles() {
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  return [...tree.matchAll(/^\s+0x[0-9a-f]+ "([^"]*)"/gm)].map((m) => m[1]);
}

/** Waits until a window with `title` is shown (or, with `present` false, until none is). */
export async function waitForWindowTitle(title, { present = true, timeoutMs = 5000 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const titles = windowTitles();
    if (titles.includes(title) === present) return;
    if (Date.now() >= deadline) {
      throw new Error(`window title "${title}" ${present ? 'never appeared' : 'never went away'}; titles: ${titles.join(', ')}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}
