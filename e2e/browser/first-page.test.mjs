// The built UI opened in an ordinary browser runs in browser mode.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { servedUiInChromium } from '../lib/browser.mjs';

const ui = servedUiInChromium();

test('runs in browser mode: the workspace shows and vault actions explain that they need the desktop app', async () => {
  const page = await ui.browser.newPage();
  const errors = [];
  const requests = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(ui.url);
  await page.waitForSelector('.appShell .noteItem');
  assert.equal(await page.getAttribute('.appShell', 'data-mode'), 'browser');
  assert.equal(await page.title(), 'Velloran');
  assert.equal(await page.getAttribute('html', 'data-theme'), 'dark');

  const alerts = [];
  page.on('dialog', (dialog) => {
    alerts.push(dialog.message());
    void dialog.accept();
  });
  await page.click('.setupWizardModal button:has-text("Dismiss")');
  await page.click('button[aria-label="Open Vault"]');
  assert.deepEqual(alerts, ['Opening a vault is available in the Velloran desktop app.']);
  assert.equal(await page.isDisabled('button[aria-label="Open a vault before opening a repo"]'), true);
  assert.deepEqual(errors, []);
  // Fonts and scripts come from the app itself: nothing is fetched from anywhere else.
  assert.deepEqual(requests.filter((url) => !url.startsWith(ui.url)), []);
  await page.close();
});
