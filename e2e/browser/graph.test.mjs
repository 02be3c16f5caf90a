// The graph panel in browser mode, in Chromium: opened from the inspector over the demo notes,
// drawn by the 2D engine and by the 3D view (WebGL through Chromium's software renderer).

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { servedUiInChromium } from '../lib/browser.mjs';

// SwiftShader gives headless Chromium a WebGL context without a GPU.
const ui = servedUiInChromium(['--use-angle=swiftshader', '--enable-unsafe-swiftshader']);

async function openPanel({ initScript, initArg } = {}) {
  const context = await ui.browser.newContext({ viewport: { width: 1440, height: 900 } });
  await context.addInitScript(() => localStorage.setItem('velloran.setupCompleted', '1'));
  if (initScript) await context.addInitScript(initScript, initArg);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    // The served folder has no icon; the page asks for one all the same.
    if (message.type() === 'error' && !message.location().url.endsWith('/favicon.ico')) errors.push(message.text());
  });
  await page.goto(ui.url);
  await page.waitForSelector('.noteItem');
  await page.click('.graphOpenButton');
  await page.waitForSelector('.graphModal');
  return { page, errors, close: () => context.close() };
}

const pressed = (page, label) => page.getAttribute(`.graphModal button[aria-label="${label}"]`, 'aria-selected');
const statsText = (page) => page.textContent('.graphStats');
const viewCount = async (page) => Number((await statsText(page)).match(/view ([\d,]+)/)[1].replace(/,/g, ''));
const optionTexts = (page, label) =>
  page.$$eval(`.pathFinder label:has(span:text-is("${label}")) option`, (options) => options.map((o) => o.textContent).filter(Boolean));

/** Waits until the 2D canvas draws the same picture twice in a row (the simulation sleeps). */
async function waitForStillCanvas(page) {
  await page.waitForFunction(
    () =>
      new Promise((resolve) => {
        const canvas = document.querySelector('.canvasGraphNetwork canvas');
        const first = canvas.toDataURL();
        setTimeout(() => resolve(canvas.toDataURL() === first), 250);
      }),
    null,
    { polling: 100, timeout: 30_000 },
  );
}

/** Moves a pointer over the canvas in small steps until the tooltip names `label`; its page point, or null. */
function findNode(page, label) {
  return page.evaluate((wanted) => {
    const canvas = document.querySelector('.canvasGraphNetwork canvas');
    const tip = document.querySelector('.canvasGraphTooltip');
    const box = canvas.getBoundingClientRect();
    let found = null;
    for (let y = box.top + 3; y < box.bottom && !found; y += 5) {
      for (let x = box.left + 3; x < box.right && !found; x += 5) {
        window.dispatchEvent(new PointerEvent('pointermove', { clientX: x, clientY: y }));
        if (tip.style.opacity === '1' && tip.firstChild?.textContent === wanted) found = { x, y };
      }
    }
    window.dispatchEvent(new PointerEvent('pointermove', { clientX: box.left + 1, clientY: box.top + 1 }));
    return found;
  }, label);
}

/** Polls `probe` until it answers something truthy (at most 20 s); that answer, or null. */
async function eventually(probe) {
  for (const end = Date.now() + 20_000; Date.now() < end; await new Promise((resolve) => setTimeout(resolve, 100))) {
    const answer = await probe();
    if (answer) return answer;
  }
  return null;
}

test('the inspector opens the panel on the active note, tracing a path from it; Escape closes it', async () => {
  const { page, errors, close } = await openPanel();
  assert.equal(await page.textContent('.graphModal h2'), 'Connections');
  assert.equal(await page.textContent('.graphInspected h3'), 'Home');
  assert.equal(await page.inputValue('.pathFinder label:has(span:text-is("From")) select'), 'note:home');
  const target = await page.inputValue('.pathFinder label:has(span:text-is("To")) select');
  assert.notEqual(target, '');
  assert.notEqual(target, 'note:home');
  assert.match(await page.textContent('.pathResult'), /^Home -> /);
  assert.equal((await optionTexts(page, 'From'))[0], 'Home');
  assert.match(await statsText(page), /view \d+.*index \d+.*\d+ extracted.*\d+ inferred.*\d+ groups/);
  assert.match(await page.textContent('.graphOpenPanel'), /Graph\s*\d+ nodes.*\d+ edges · Notes \+ repo/);
  await page.keyboard.press('Escape');
  await page.waitForSelector('.graphModal', { state: 'detached' });
  assert.deepEqual(errors, []);
  await close();
});

test('local shows the active note alone when it has no links; global shows every note', async () => {
  const { page, close } = await openPanel();
  await page.click('button[aria-label="Close graph"]');
  await page.click('button[aria-label="New note"]');
  await page.click('.graphOpenButton');
  assert.equal(await pressed(page, 'Local graph'), 'true');
  await page.waitForFunction(() => /view 1(?!\d)/.test(document.querySelector('.graphStats').textContent));
  await page.click('button[aria-label="Global graph"]');
  assert.equal(await pressed(page, 'Global graph'), 'true');
  await page.waitForFunction(() => !/view 1(?!\d)/.test(document.querySelector('.graphStats').textContent));
  assert.ok((await viewCount(page)) >= 5);
  await close();
});

test('"Repo only" switches to global mode; "Notes only" keeps local mode', async () => {
  const { page, close } = await openPanel();
  await page.click('button[aria-label="Notes only"]');
  assert.equal(await pressed(page, 'Notes only'), 'true');
  assert.equal(await pressed(page, 'Local graph'), 'true');
  await page.click('button[aria-label="Repo only"]');
  assert.equal(await pressed(page, 'Repo only'), 'true');
  assert.equal(await pressed(page, 'Global graph'), 'true');
  assert.equal(await viewCount(page), 0);
  await close();
});

test('Hide all hides every community, Show all brings them back, and a depth change restores them', async () => {
  const { page, close } = await openPanel();
  const rows = page.locator('.communityLegend .communityRow');
  const dimmed = page.locator('.communityLegend .communityRow.dimmed');
  const legendButton = page.locator('.communityLegend .textButton');
  const count = await rows.count();
  assert.ok(count >= 2);
  await legendButton.click();
  assert.equal(await dimmed.count(), count);
  assert.equal(await legendButton.textContent(), 'Show all');
  assert.equal(await viewCount(page), 0);
  await legendButton.click();
  assert.equal(await dimmed.count(), 0);
  assert.equal(await legendButton.textContent(), 'Hide all');

  await rows.first().locator('input').click();
  assert.equal(await dimmed.count(), 1);
  await page.click('button[aria-label="Graph filters"]');
  await page.selectOption('.graphFilterPopover label:has(span:text-is("Depth")) select', '2');
  assert.equal(await dimmed.count(), 0);
  assert.equal(await legendButton.textContent(), 'Hide all');
  await page.keyboard.press('Escape');
  await page.waitForSelector('.graphFilterPopover', { state: 'detached' });
  assert.equal(await page.isVisible('.graphModal'), true, 'Escape closes the popover first');
  await close();
});

test('the path finder traces between two demo notes and says when the ends are not connected', async () => {
  const { page, close } = await openPanel();
  await page.click('button[aria-label="Close graph"]');
  await page.click('button[aria-label="New note"]');
  await page.click('.graphOpenButton');
  await page.click('button[aria-label="Global graph"]');
  const from = '.pathFinder label:has(span:text-is("From")) select';
  const to = '.pathFinder label:has(span:text-is("To")) select';
  await page.selectOption(from, 'note:backlinks');
  await page.selectOption(to, 'note:product-plan');
  assert.equal(await page.textContent('.pathResult'), 'Backlinks -> Product Plan');
  const lonely = await page.$eval(from, (select) => [...select.options].find((o) => o.textContent === 'New Note 5').value);
  await page.selectOption(from, lonely);
  await page.selectOption(to, 'note:home');
  assert.equal(await page.textContent('.pathHint'), 'No path in the visible graph.');
  await close();
});

test('on a large graph a path select lists every drawn node once the user is in it, and still traces a path', async () => {
  // A chain of 1,200 notes: more than a select lays out cheaply on every new view.
  const count = 1200;
  const notes = Array.from({ length: count }, (_, i) => ({
    id: `c${i}`,
    title: `Chain ${i}`,
    path: `Chain ${i}.md`,
    content: i + 1 < count ? `[[Chain ${i + 1}]]\n` : 'The end.\n',
    updatedAt: '2024-01-01T00:00:00.000Z',
  }));
  const { page, close } = await openPanel({
    initScript: (seed) => {
      if (localStorage.getItem('velloran.notes')) return;
      localStorage.setItem('velloran.notes', JSON.stringify(seed));
      localStorage.setItem('velloran.activeNote', seed[0].id);
      localStorage.setItem('velloran.uiPrefs', JSON.stringify({ graphMode: 'global', graphEngine: 'canvas2d' }));
    },
    initArg: notes,
  });
  await page.waitForFunction(() => /view 1,200/.test(document.querySelector('.graphStats')?.textContent ?? ''));
  const from = '.pathFinder label:has(span:text-is("From")) select';
  const to = '.pathFinder label:has(span:text-is("To")) select';
  const optionCount = (select) => page.$eval(select, (element) => element.options.length);
  // Until the user is in a select it holds the empty choice and its value, if it has one.
  for (const select of [from, to]) assert.equal(await optionCount(select), (await page.inputValue(select)) ? 2 : 1);
  await page.focus(from);
  assert.equal(await optionCount(from), count + 1);
  await page.selectOption(from, 'note:c0');
  await page.focus(to);
  assert.equal(await optionCount(from), 2, 'the select left keeps only its value');
  await page.selectOption(to, 'note:c3');
  await page.waitForFunction(() => document.querySelector('.pathResult')?.textContent === 'Chain 0 -> Chain 1 -> Chain 2 -> Chain 3');
  await close();
});

test('clicking a note node on the canvas makes it active; fit brings a panned-away graph back; labels toggle', async () => {
  const { page, errors, close } = await openPanel();
  await page.click('button[aria-label="Global graph"]');
  // The node is looked for again if the layout moved it between the hover and the click.
  let opened = false;
  for (let attempt = 0; attempt < 4 && !opened; attempt += 1) {
    await waitForStillCanvas(page);
    const plan = await findNode(page, 'Product Plan');
    assert.ok(plan, 'the Product Plan node is drawn');
    await page.mouse.click(plan.x, plan.y);
    opened = await page
      .waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Product Plan', null, { timeout: 8_000 })
      .then(() => true, () => false);
  }
  assert.ok(opened, 'clicking the Product Plan node makes it the active note');
  assert.equal(await page.textContent('.graphInspected h3'), 'Product Plan');
  assert.equal(await page.inputValue('.pathFinder label:has(span:text-is("From")) select'), 'note:product-plan');

  // Drag the background far to the right: nothing is left under the canvas until the fit.
  await waitForStillCanvas(page);
  const box = await page.locator('.canvasGraphNetwork canvas').boundingBox();
  await page.mouse.move(box.x + 4, box.y + 4);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 3, box.y + 4, { steps: 4 });
  await page.mouse.up();
  assert.equal(await findNode(page, 'Home'), null);
  await page.click('button[aria-label="Zoom to fit"]');
  assert.ok(await eventually(() => findNode(page, 'Home')), 'the fit brings the nodes back into view');

  await waitForStillCanvas(page);
  const before = await page.$eval('.canvasGraphNetwork canvas', (canvas) => canvas.toDataURL());
  await page.click('button[aria-label="Show node labels"]');
  assert.equal(await page.getAttribute('button[aria-label="Hide node labels"]', 'aria-pressed'), 'true');
  await page.waitForFunction((shown) => document.querySelector('.canvasGraphNetwork canvas').toDataURL() !== shown, before);
  await page.click('button[aria-label="Hide node labels"]');
  await page.waitForSelector('button[aria-label="Show node labels"][aria-pressed="false"]');
  assert.deepEqual(errors, []);
  await close();
});

test('the 3D view loads on demand and draws the graph through WebGL', async () => {
  const { page, errors, close } = await openPanel();
  await page.click('button[aria-label="3D force engine"]');
  await page.waitForSelector('.forceGraph3d[data-state="ready"] canvas', { timeout: 30_000 });
  // Read the frame the component has just drawn, in the same animation frame.
  const lit = await page.waitForFunction(
    () =>
      new Promise((resolve) => {
        requestAnimationFrame(() => {
          const canvas = document.querySelector('.forceGraph3dMount canvas');
          const gl = canvas.getContext('webgl2') ?? canvas.getContext('webgl');
          const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
          gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
          let count = 0;
          for (let i = 0; i < pixels.length; i += 4) if (pixels[i] > 40 || pixels[i + 1] > 40 || pixels[i + 2] > 60) count += 1;
          resolve(count > 50 ? count : false);
        });
      }),
    null,
    { polling: 200, timeout: 30_000 },
  );
  assert.ok((await lit.jsonValue()) > 50);
  await page.click('button[aria-label="Zoom to fit"]');
  await page.click('button[aria-label="Show node labels"]');
  await page.click('button[aria-label="Canvas 2D engine"]');
  await page.waitForSelector('.canvasGraphNetwork canvas');
  assert.deepEqual(errors, []);
  await close();
});

test('without WebGL the 3D view says so instead of showing a blank panel', async () => {
  const { page, close } = await openPanel({
    initScript: () => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return String(kind).startsWith('webgl') ? null : original.call(this, kind, ...rest);
      };
    },
  });
  await page.click('button[aria-label="3D force engine"]');
  await page.waitForSelector('.forceGraph3d[data-state="unavailable"]');
  assert.match(await page.textContent('.graphCanvas'), /needs WebGL/);
  await close();
});
