// A note whose file is not UTF-8 (here Latin-1) in the real app under Xvfb: it opens
// read-only with a notice saying why, and typing never replaces its bytes.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const LATIN1 = Buffer.from('# Caf\xe9\n\nCr\xe8me br\xfbl\xe9e.\n', 'latin1');
let session;
let vault;

async function eventually(check, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (check()) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

function openRow(name) {
  return session.waitFor(
    `const row = [...document.querySelectorAll('.noteItem')].find((r) => r.querySelector('.treeRowName')?.textContent === ${JSON.stringify(name)});
     if (row) row.click();
     return Boolean(row);`,
  );
}

/** Types at the editor the way a keyboard does; a surface that takes no input may refuse. */
async function typeIntoEditor(text) {
  const element = await session.command('POST', '/element', { using: 'css selector', value: '.cm-content' });
  try {
    await session.command('POST', `/element/${element[ELEMENT]}/value`, { text });
  } catch {
    // Refused as not interactable: the read-only editor is doing its work.
  }
}

before(async () => {
  vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-unreadable-vault-'));
  const dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-unreadable-data-'));
  fs.writeFileSync(path.join(vault, 'latin.md'), LATIN1);
  fs.writeFileSync(path.join(vault, 'plain.md'), '# Plain\n');
  session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome, VELLORAN_PICK_FOLDER: vault, VELLORAN_AUTO_CONFIRM: 'yes' } });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 20000);
  await session.waitFor('return document.querySelector(".setupWizardModal") !== null');
  await session.execute('document.querySelector(".setupWizardModal .primaryButton").click()');
  await session.waitFor('return document.querySelectorAll(".noteItem").length === 2');
  await session.execute('document.querySelector(\'.setupWizardModal button[aria-label="Close setup"]\')?.click()');
});

after(async () => {
  await session?.stop();
});

test('a Latin-1 note opens read-only with the reason and keeps its bytes when typed into', async () => {
  await openRow('latin.md');
  await session.waitFor('return document.querySelector(".editorNotice")?.textContent.includes("not UTF-8") === true');
  assert.equal(await session.execute('return document.querySelector(".cm-content").getAttribute("contenteditable")'), 'false');
  await typeIntoEditor('typed over');

  // A readable note still saves: once its text is on disk, any save of the Latin-1 note would have run too.
  await openRow('plain.md');
  await session.waitFor('return document.querySelector(".editorNotice") === null');
  await typeIntoEditor(" edited");
  await eventually(() => fs.readFileSync(path.join(vault, 'plain.md'), 'utf8').includes('edited'), 10000, 'the readable note saved');
  assert.deepEqual(fs.readFileSync(path.join(vault, 'latin.md')), LATIN1);
});
