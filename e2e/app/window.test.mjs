// The real app in a real window under Xvfb, driven through WebDriver.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';
import { waitForWindowTitle } from '../lib/xwindows.mjs';

const artifacts = path.resolve(process.env.VELLORAN_TEST_OUTPUT || 'test-results');
let session;
let vault;

before(async () => {
  vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-app-vault-'));
  fs.writeFileSync(path.join(vault, 'Welcome.md'), '# Welcome\n');
  const dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-app-data-'));
  session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome, VELLORAN_AUTO_CONFIRM: 'yes' } });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null');
});

after(async () => {
  await session?.stop();
});

test('the page runs in desktop mode and reaches the core through its bridge', async () => {
  assert.equal(await session.execute('return document.querySelector(".appShell").dataset.mode'), 'desktop');
  const listed = await session.invoke('list_notes', { vault });
  assert.equal(listed.ok, true);
  assert.deepEqual(listed.result.map((n) => n.title), ['Welcome']);
  const refused = await session.invoke('read_note', { vault, path: '../etc/passwd' });
  assert.deepEqual(refused, { ok: false, error: 'path escapes the vault' });
});

test('set_window_title retitles the native window', async () => {
  await waitForWindowTitle('Velloran');
  assert.deepEqual(await session.invoke('set_window_title', { title: 'Velloran - notes' }), { ok: true, result: null });
  await waitForWindowTitle('Velloran - notes');
});

test('alert returns at once and confirm returns a promise of the answer', async () => {
  const result = await session.executeAsync(`
    const done = arguments[0];
    const alerted = window.alert('saved');
    const asked = window.confirm('Delete?');
    asked.then((answer) => done({ alerted: alerted === undefined, isPromise: asked instanceof Promise, answer }));`);
  assert.deepEqual(result, { alerted: true, isPromise: true, answer: true });
});

test('a screenshot shows the window', async () => {
  const png = Buffer.from(await session.screenshot(), 'base64');
  fs.mkdirSync(artifacts, { recursive: true });
  fs.writeFileSync(path.join(artifacts, 'app-main-window.png'), png);
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  assert.ok(png.length > 1000);
});

test('a second window works on its own and outlives the main window', async () => {
  const [mainHandle] = await session.windowHandles();
  const { handle } = await session.newWindow();
  await session.switchTo(handle);
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null');
  assert.equal((await session.invoke('set_window_title', { title: 'Velloran - second' })).ok, true);
  await waitForWindowTitle('Velloran - second');

  await session.switchTo(mainHandle);
  await session.closeWindow();
  await session.switchTo(handle);
  const listed = await session.invoke('list_notes', { vault });
  assert.deepEqual(listed.result.map((n) => n.title), ['Welcome']);
  await waitForWindowTitle('Velloran - notes', { present: false });
});
