// The real app opened on a vault folder for end-to-end tests: a fresh per-user data folder
// whose saved state names the vault, so the app starts straight into it, and the small
// helpers those tests share (waiting on disk, clicking, typing).

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from './webdriver.mjs';

export const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

/** A temporary folder with the given files (vault-relative path → text). */
export function makeFolder(prefix, files = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  for (const [relative, content] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(folder, relative)), { recursive: true });
    fs.writeFileSync(path.join(folder, relative), content);
  }
  return folder;
}

/** Starts the app with `vault` as the saved vault and waits until its notes are shown. */
export async function startOnVault(vault, env = {}) {
  const dataHome = makeFolder('velloran-data-');
  const appData = path.join(dataHome, 'com.harlo.velloran');
  fs.mkdirSync(appData, { recursive: true });
  fs.writeFileSync(path.join(appData, 'state.json'), JSON.stringify({ theme: 'dark', vaultPath: vault }));
  const session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome, ...env } });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 20000);
  return session;
}

/** Waits until a check (on disk or elsewhere in the test) holds. */
export async function eventually(check, timeoutMs = 5000, what = 'a condition on disk') {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

export async function click(session, css) {
  const element = await session.command('POST', '/element', { using: 'css selector', value: css });
  await session.command('POST', `/element/${element[ELEMENT]}/click`, {});
}

/** Types into an element the way a keyboard does. */
export async function typeInto(session, css, text) {
  const element = await session.command('POST', '/element', { using: 'css selector', value: css });
  await session.command('POST', `/element/${element[ELEMENT]}/value`, { text });
}

/** Sets a React field's text as typing would, then presses Enter in it. */
export function fillAndEnter(session, css, text) {
  return session.execute(
    `const input = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[1]);
     input.dispatchEvent(new Event('input', { bubbles: true }));
     input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));`,
    [css, text],
  );
}

/** Opens a note by clicking its row in the note tree, and waits for its editor. */
export async function openNote(session, fileName, title) {
  await session.waitFor(`return [...document.querySelectorAll('.noteItem .treeRowName')].some((n) => n.textContent === ${JSON.stringify(fileName)})`);
  await session.execute(
    `[...document.querySelectorAll('.noteItem')].find((row) => row.querySelector('.treeRowName')?.textContent === arguments[0]).click();`,
    [fileName],
  );
  await session.waitFor(`return document.querySelector(".topbar h1")?.textContent === ${JSON.stringify(title)} && document.querySelector(".cm-content") !== null`);
}
