// The command palette and Settings in browser mode, in Chromium: keys, focus, themes and the
// indexing options without a source root.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { servedUiInChromium } from '../lib/browser.mjs';

const ui = servedUiInChromium();

/** A fresh profile on the demo notes. */
async function openWorkspace() {
  const context = await ui.browser.newContext({ viewport: { width: 1440, height: 860 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await context.addInitScript(() => localStorage.setItem('velloran.setupCompleted', '1'));
  await page.goto(ui.url);
  await page.waitForSelector('.noteItem');
  return { page, errors, close: () => context.close() };
}

const items = (page) => page.$$eval('.paletteItem', (rows) => rows.map((row) => row.textContent));
const activeItem = (page) => page.textContent('.paletteItem.active');
const searchFocused = (page) => page.waitForFunction(() => document.activeElement?.matches('.searchBox input'));

test('Ctrl+K opens the palette on its field; typing filters, arrows move, Enter runs, Escape closes, and the focus comes back', async () => {
  const { page, errors, close } = await openWorkspace();
  await page.focus('.searchBox input');
  await page.keyboard.press('Control+k');
  await page.waitForSelector('.paletteModal input[placeholder="Type a command..."]:focus');
  assert.equal((await items(page)).length, 20, 'browser mode: the table without the vault and repo entries');
  assert.equal(await activeItem(page), 'New note');

  await page.keyboard.type('theme');
  await page.waitForFunction(() => document.querySelectorAll('.paletteItem').length === 7);
  assert.equal(await activeItem(page), 'Switch theme: Dark');
  await page.keyboard.press('ArrowUp');
  assert.equal(await activeItem(page), 'Switch theme: Dark', 'Up stops at the first');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await activeItem(page), 'Switch theme: Forest');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.paletteModal', { state: 'detached' });
  assert.equal(await page.getAttribute('html', 'data-theme'), 'forest');
  await searchFocused(page);

  await page.keyboard.press('Control+k');
  await page.keyboard.type('no such thing');
  await page.waitForSelector('.paletteEmpty');
  assert.equal(await page.textContent('.paletteEmpty'), 'No matching commands.');
  await page.keyboard.press('Enter');
  assert.equal(await page.isVisible('.paletteModal'), true, 'Enter on no match keeps the palette open');
  await page.keyboard.press('Escape');
  await page.waitForSelector('.paletteModal', { state: 'detached' });
  await searchFocused(page);
  assert.deepEqual(errors, []);
  await close();
});

test('the palette opens Settings above it; Escape closes the top dialog only, and a click on a command runs it', async () => {
  const { page, close } = await openWorkspace();
  await page.focus('.searchBox input');
  await page.keyboard.press('Control+k');
  await page.keyboard.type('settings');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.settingsModal h2:text-is("Settings")');
  await page.keyboard.press('Control+k');
  await page.waitForSelector('.paletteModal input:focus');
  await page.keyboard.press('Escape');
  await page.waitForSelector('.paletteModal', { state: 'detached' });
  assert.equal(await page.isVisible('.settingsModal'), true);
  await page.keyboard.press('Escape');
  await page.waitForSelector('.settingsModal', { state: 'detached' });
  await searchFocused(page);

  await page.keyboard.press('Control+k');
  await page.keyboard.type('new');
  await page.click('.paletteItem[data-command="new-note"]');
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent.startsWith('New Note'));
  assert.equal(await page.isVisible('.paletteModal'), false);
  await close();
});

test('a theme swatch switches the theme at once and the choice survives a reload', async () => {
  const { page, close } = await openWorkspace();
  await page.click('button[aria-label="Settings"]');
  const swatches = await page.$$eval('.themeSwatches .themeSwatch', (buttons) => buttons.map((b) => [b.title, b.getAttribute('aria-label'), b.getAttribute('aria-pressed')]));
  assert.deepEqual(swatches.map(([title]) => title), ['Dark', 'Light', 'Forest', 'Sunrise', 'Graphite', 'Paper', 'Contrast']);
  assert.deepEqual(swatches[0], ['Dark', 'Dark theme', 'true']);
  await page.click('.themeSwatch.paper');
  assert.equal(await page.getAttribute('html', 'data-theme'), 'paper');
  assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--primary').trim()), '#b45309');
  assert.equal(await page.getAttribute('.themeSwatch.paper', 'aria-pressed'), 'true');
  assert.match(await page.getAttribute('.themeSwatch.paper', 'class'), /\bactive\b/);
  await page.reload();
  await page.waitForSelector('.noteItem');
  assert.equal(await page.getAttribute('html', 'data-theme'), 'paper');
  await close();
});

test('without a source root both indexing options are disabled and say why; browser mode has no update check', async () => {
  const { page, close } = await openWorkspace();
  await page.click('button[aria-label="Settings"]');
  const card = page.locator('.settingsCard[aria-label="Repo indexing"]');
  assert.equal(await card.locator('p').first().textContent(), 'Open a repo to change these.');
  const boxes = card.locator('input[type="checkbox"]');
  assert.deepEqual(await boxes.evaluateAll((inputs) => inputs.map((i) => [i.disabled, i.checked])), [
    [true, true],
    [true, false],
  ]);
  const about = page.locator('.settingsCard[aria-label="About"]');
  assert.equal(await about.locator('button:text-is("Check for updates")').isDisabled(), true);
  assert.equal(await about.locator('.settingsInlineNotice').textContent(), 'Update checks require the installed desktop app.');
  assert.match(await about.locator('p').first().textContent(), /^Velloran v\d+\.\d+\.\d+ · local-first notes \+ graph · MCP for external agents$/);
  assert.equal(await page.textContent('.settingsSmoke'), 'Open a vault to export MCP config.');
  assert.equal(await page.isDisabled('button[aria-label="Add or refresh agent contract"]'), true);
  assert.equal(await page.isDisabled('button[aria-label="Copy MCP config"]'), true);
  await page.click('button[aria-label="Close settings"]');
  await page.waitForSelector('.settingsModal', { state: 'detached' });
  await close();
});
