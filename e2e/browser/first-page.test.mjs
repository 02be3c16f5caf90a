// The built UI opened in an ordinary browser runs in browser mode.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, serveFolder } from '../lib/browser.mjs';

let server;
let browser;

before(async () => {
  server = await serveFolder();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('shows browser mode and explains that a vault needs the desktop app', async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(server.url);
  assert.equal(await page.textContent('[data-testid=mode]'), 'Browser mode');
  assert.equal(await page.textContent('[data-testid=browser-notice]'), 'Opening a vault needs the Velloran desktop app.');
  assert.equal(await page.locator('button', { hasText: 'Open Vault' }).count(), 0);
  assert.deepEqual(errors, []);
  await page.close();
});
