// The setup wizard in browser mode, in Chromium: a first start opens it on its vault step,
// where nothing that needs the desktop app can be pressed; however it closes, the next start
// (and any other window of the profile) leaves it closed.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { servedUiInChromium } from '../lib/browser.mjs';

const ui = servedUiInChromium();

/** A fresh profile on a first start, with the wizard shown. */
async function firstStart() {
  const context = await ui.browser.newContext({ viewport: { width: 1280, height: 860 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(ui.url);
  await page.waitForSelector('.setupWizardModal');
  return { context, page, errors };
}

const flag = (page) => page.evaluate(() => localStorage.getItem('velloran.setupCompleted'));

/** Reloads the page and tells whether the wizard came back once the notes show. */
async function wizardAfterReload(page) {
  await page.reload();
  await page.waitForSelector('.noteItem');
  return page.isVisible('.setupWizardModal');
}

test('a first start opens the wizard at the vault step with Continue disabled and the desktop-only hint', async () => {
  const { context, page, errors } = await firstStart();
  const wizard = page.locator('.setupWizardModal');
  assert.equal(await wizard.getAttribute('role'), 'dialog');
  const titleId = await wizard.getAttribute('aria-labelledby');
  assert.equal(await page.textContent(`[id="${titleId}"]`), 'Setup for you + AI agents');
  assert.equal(await wizard.locator('.modalEyebrow').textContent(), 'Get started');
  assert.deepEqual(await wizard.locator('.setupStepRail li .setupStepName').allTextContents(), ['Vault', 'Repo', 'Index', 'Agents', 'MCP', 'Done']);
  assert.deepEqual(await wizard.locator('.setupStepRail li .setupStepBadge').allTextContents(), ['1', '2', '3', '4', '5', '6']);
  assert.equal(await wizard.locator('.setupStepRail li.active .setupStepName').textContent(), 'Vault');
  assert.equal(await wizard.locator('.setupStepBody h3').textContent(), 'Open or create a vault');
  assert.equal(await wizard.locator('.setupStatus').textContent(), 'No vault open yet.');
  assert.equal(await wizard.locator('.setupStatus').getAttribute('class'), 'setupStatus');
  assert.equal(await wizard.locator('.setupStepBody button:has-text("Open vault")').isDisabled(), true);
  assert.equal(await wizard.locator('.setupHint').textContent(), 'Vault open requires the Velloran desktop app.');
  const footer = wizard.locator('.setupWizardFooter button');
  assert.deepEqual(await footer.allTextContents(), ['Dismiss', 'Back', 'Continue']);
  assert.equal(await wizard.locator('.setupWizardFooter button:has-text("Back")').isDisabled(), true);
  assert.equal(await wizard.locator('.setupWizardFooter button:has-text("Continue")').isDisabled(), true);
  // Nothing on this step can be pressed but Dismiss and the close button: the focus starts on
  // the footer's button and Tab goes round the two without leaving the dialog.
  await page.waitForFunction(() => document.activeElement?.textContent === 'Dismiss');
  const focusedAfterTab = async (shift) => {
    await page.keyboard.press(shift ? 'Shift+Tab' : 'Tab');
    return page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent);
  };
  assert.equal(await focusedAfterTab(false), 'Close setup');
  assert.equal(await focusedAfterTab(false), 'Dismiss');
  assert.equal(await focusedAfterTab(true), 'Close setup');
  assert.equal(await focusedAfterTab(true), 'Dismiss');
  assert.equal(await page.evaluate(() => document.querySelector('.setupWizardModal').contains(document.activeElement)), true);
  assert.equal(await flag(page), null);
  assert.deepEqual(errors, []);
  await context.close();
});

for (const [way, close] of [
  ['Dismiss', (page) => page.click('.setupWizardModal .setupWizardFooter button:has-text("Dismiss")')],
  ['the close button', (page) => page.click('.setupWizardModal button[aria-label="Close setup"]')],
  ['Escape', (page) => page.keyboard.press('Escape')],
  ['a mouse-down on the backdrop', (page) => page.mouse.click(8, 8)],
]) {
  test(`closing the wizard with ${way} sets the first-run flag and the next start does not open it`, async () => {
    const { context, page, errors } = await firstStart();
    await close(page);
    await page.waitForSelector('.setupWizardModal', { state: 'detached' });
    assert.equal(await flag(page), '1');
    assert.equal(await wizardAfterReload(page), false);
    // Another window of the same profile reads the same flag.
    const other = await context.newPage();
    await other.goto(ui.url);
    await other.waitForSelector('.noteItem');
    assert.equal(await other.isVisible('.setupWizardModal'), false);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

test('Escape closes only the wizard when it was opened from Settings, above it', async () => {
  const { context, page } = await firstStart();
  await page.keyboard.press('Escape');
  await page.waitForSelector('.setupWizardModal', { state: 'detached' });
  await page.click('button[aria-label="Settings"]');
  await page.click('.settingsModal button:has-text("Setup wizard")');
  await page.waitForSelector('.setupWizardModal .setupStepRail li.active:has-text("Vault")');
  await page.keyboard.press('Escape');
  await page.waitForSelector('.setupWizardModal', { state: 'detached' });
  assert.equal(await page.isVisible('.settingsModal'), true);
  await context.close();
});
