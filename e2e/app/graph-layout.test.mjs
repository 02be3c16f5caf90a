// The 2D graph's saved layout in the real app under Xvfb: a node dragged with the pointer keeps
// its place when the app is started again, because the layout settles from the saved positions.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';

let session;
let vault;
let dataHome;

// Under Xvfb, with no GPU, WebKitGTK's DMA-BUF renderer gives the page about one animation
// frame a second, and the layout would take minutes to settle; shared-memory frames keep the
// display's rate. (Switching the app itself over broke WebDriver's screenshots after a dialog.)
const env = () => ({ XDG_DATA_HOME: dataHome, VELLORAN_PICK_FOLDER: vault, WEBKIT_DISABLE_DMABUF_RENDERER: '1' });

async function startApp() {
  session = await AppSession.start({ env: env() });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 30_000);
}

/** Polls `probe` until it answers something truthy; that answer. */
async function eventually(probe, what, timeoutMs = 60_000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const answer = await probe().catch(() => null);
    if (answer) return answer;
    await new Promise((r) => setTimeout(r, 150));
  }
  throw new Error(`timed out waiting for ${what}`);
}

/** The committed layout ({updatedAt, nodes: node id → {x, y}}), or null while none is stored. */
async function storedLayout() {
  const { result: text } = await session.invoke('load_graph_layout', { vault });
  return typeof text === 'string' && text !== '' ? JSON.parse(text) : null;
}

/** The stored position of the note titled `title`. */
const positionOf = (layout, title) => Object.entries(layout.nodes).find(([id]) => id.startsWith('note:') && id.includes(title))?.[1];

async function openGraph() {
  await session.execute('document.querySelector(".graphOpenButton").click()');
  await session.waitFor('return document.querySelector(".canvasGraphNetwork canvas") !== null', 30_000);
}

const distance = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);

/** Waits until a commit after `previous` stores a layout holding the three notes that `accept` takes. */
function nextCommit(previous, what, accept = () => true) {
  return eventually(async () => {
    const layout = await storedLayout();
    if (!layout || !['Home', 'Plan', 'Ideas'].every((title) => positionOf(layout, title))) return null;
    return layout.updatedAt !== previous?.updatedAt && accept(layout) ? layout : null;
  }, what);
}

// In the page: sweeps the pointer over the canvas until the tooltip names the note, then drags it
// by (dx, dy) screen pixels over several frames, holds it there a moment and lets go, with the
// pointer events a mouse sends. Answers whether it found the note.
const DRAG_SCRIPT = `
  const [title, dx, dy] = arguments;
  return (async () => {
  const canvas = document.querySelector('.canvasGraphNetwork canvas');
  const tooltip = document.querySelector('.canvasGraphTooltip');
  const rect = canvas.getBoundingClientRect();
  const send = (target, type, x, y) => target.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, button: 0, bubbles: true }));
  const frames = (count) => new Promise((resolve) => {
    const next = () => (count-- > 0 ? requestAnimationFrame(next) : resolve());
    next();
  });
  const found = (() => {
    for (let y = rect.top + 2; y < rect.bottom; y += 3) {
      for (let x = rect.left + 2; x < rect.right; x += 3) {
        send(window, 'pointermove', x, y);
        if (tooltip.querySelector('strong')?.textContent === title) return [x, y];
      }
    }
    return null;
  })();
  if (!found) return false;
  const [x, y] = found;
  send(canvas, 'pointerdown', x, y);
  for (let step = 1; step <= 20; step += 1) {
    send(window, 'pointermove', x + (dx * step) / 20, y + (dy * step) / 20);
    await frames(1);
  }
  await frames(30);
  send(window, 'pointerup', x + dx, y + dy);
  return true;
  })();
`;

before(async () => {
  vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-layout-vault-'));
  dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-layout-data-'));
  fs.writeFileSync(path.join(vault, 'Home.md'), '# Home\n\nSee [[Plan]].\n');
  fs.writeFileSync(path.join(vault, 'Plan.md'), '# Plan\n\nThen [[Ideas]].\n');
  fs.writeFileSync(path.join(vault, 'Ideas.md'), '# Ideas\n\nNone yet.\n');
  await startApp();
  const meta = { graphMode: 'global', graphEngine: 'canvas2d', graphOrigin: 'all', graphDepth: 1 };
  assert.equal((await session.invoke('save_vault_meta', { vault, meta })).ok, true);
  assert.equal((await session.invoke('save_app_state', { state: { vaultPath: vault, theme: null } })).ok, true);
  await session.stop();
  await startApp();
});

after(async () => {
  await session?.stop();
  for (const dir of [vault, dataHome]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

test('a dragged node keeps its place when the app starts again', async () => {
  await openGraph();
  const settled = await nextCommit(null, 'the first layout commit');
  // Dragged across the line from Plan, Home turns the whole chain, which no fresh layout would do.
  const [home, plan] = [positionOf(settled, 'Home'), positionOf(settled, 'Plan')];
  const length = distance(home, plan) || 1;
  const across = [((plan.y - home.y) / length) * 220, ((home.x - plan.x) / length) * 220];
  assert.equal(await session.execute(DRAG_SCRIPT, ['Home', ...across]), true, 'the Home node under the pointer');
  // A commit may still be on its way from the first layout; the drag's own commit moves Home.
  const dragged = await nextCommit(settled, 'a commit with Home dragged away', (layout) => distance(positionOf(layout, 'Home'), positionOf(settled, 'Home')) > 40);
  const moved = distance(positionOf(dragged, 'Home'), positionOf(settled, 'Home'));

  await session.stop();
  await startApp();
  await openGraph();
  const reopened = await nextCommit(dragged, 'the layout committed after the restart');
  // The layout settles again from where it was left, so each note stays close to its dragged place
  // instead of returning to where a fresh layout would put it.
  for (const title of ['Home', 'Plan', 'Ideas']) {
    const drift = distance(positionOf(reopened, title), positionOf(dragged, title));
    assert.ok(drift < moved / 4, `${title} drifted ${drift.toFixed(1)} after the restart (the drag moved Home ${moved.toFixed(1)})`);
  }
});
