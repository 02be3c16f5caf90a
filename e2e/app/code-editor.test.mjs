// The code editor in the real app (desktop mode, the app's Content-Security-Policy) under
// Xvfb: a fenced JSON note is formatted by Prettier in its worker and written to its file.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';

const FENCE = '```';
let session;
let vault;
let dataHome;

const read = (relative) => fs.readFileSync(path.join(vault, relative), 'utf8');

async function eventually(check, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

/** Clicks the first element matching `css` whose text is `text` (any text when omitted). */
function clickOn(css, text) {
  return session.execute(
    `const target = [...document.querySelectorAll(arguments[0])].find((e) => arguments[1] === null || e.textContent === arguments[1]);
     target.click();`,
    [css, text ?? null],
  );
}

before(async () => {
  vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-code-vault-'));
  dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-code-data-'));
  fs.writeFileSync(path.join(vault, 'Data.md'), `---\ntitle: Data\n---\n${FENCE}json\n{"name":"velloran","tags":["a","b"]}\n${FENCE}\n`);
  session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome, VELLORAN_PICK_FOLDER: vault, VELLORAN_AUTO_CONFIRM: 'yes' } });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 20000);
  await session.waitFor('return document.querySelector(".setupWizardModal") !== null');
  await clickOn('.setupWizardModal .primaryButton');
  await session.waitFor('return document.querySelector(".topbar h1")?.textContent === "Data"');
  await clickOn('.setupWizardModal button[aria-label="Close setup"]');
});

after(async () => {
  await session?.stop();
});

test('Format in the code editor runs Prettier under the app CSP and writes the note with its frontmatter', async () => {
  await session.execute(`window.__cspViolations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.__cspViolations.push(e.violatedDirective));`);
  await clickOn('button[title="Open code editor"]');
  await session.waitFor('return document.querySelector(".codeEditorSurface .cm-editor") !== null', 20000);
  assert.equal(await session.execute('return document.querySelector(".codeEditorToolbar select").value'), 'json');
  await clickOn('.codeEditorToolbar button', 'Format');
  const formatted = `---\ntitle: Data\n---\n\n${FENCE}json\n{ "name": "velloran", "tags": ["a", "b"] }\n${FENCE}\n`;
  await eventually(() => read('Data.md') === formatted, 20000, 'the formatted note on disk');
  assert.deepEqual(await session.execute('return window.__cspViolations'), []);
});
