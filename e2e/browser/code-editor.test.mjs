// Paste formatting and the code editor in browser mode, in Chromium, with the app's
// Content-Security-Policy added to every answer: the paste prompt (the page's own confirm and an
// asynchronous one like the desktop shell's), the plain-text banner, and the code editor surface
// (fence languages, Format, lint count, undo, writing back with the frontmatter kept).

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { servedUiInChromium } from '../lib/browser.mjs';

const ui = servedUiInChromium();

const APP_CSP =
  "default-src 'self'; script-src 'self'; worker-src 'self'; connect-src 'self'; " +
  "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; font-src 'self' data:; object-src 'none'";

const FENCE = '```';
const note = (title, content, path = `${title}.md`) => ({ id: title, title, path, content, updatedAt: '2024-05-01T10:00:00.000Z' });
const MEETING =
  'The team agreed to ship the beta at the end of the month, to write the launch post next week and to staff the chat.';
const PROSE = `Meeting notes from Monday\n\n${MEETING}`;
const FORMATTED_PROSE = `# Meeting notes from Monday\n\n${MEETING}`;
const TRIP = 'We could drive along the coast, stop in the small towns on the way and come back through the mountains in September.';

const NOTES = [
  note('Home', '# Home\n\nA Markdown note.\n'),
  note('Prose', `Trip ideas for the summer\n\n${TRIP}`),
  note('Data', `${FENCE}json\n{"name":"velloran","tags":["a","b"]}\n${FENCE}\n`),
  note('Broken', `${FENCE}json\n{"name": "velloran",}\n${FENCE}\n`),
  note('Script', '---\ntitle: Script\n---\n\nexport const answer = 41;\n', 'code/script.ts'),
];

/**
 * A fresh profile holding NOTES with `active` open, every answer carrying the app's CSP.
 * With `asyncConfirm` the page's confirm returns a Promise that the test settles, as in the
 * desktop shell.
 */
async function openNote(active, { asyncConfirm = false } = {}) {
  const context = await ui.browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.route('**/*', async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': APP_CSP } });
  });
  if (asyncConfirm) {
    await context.addInitScript(() => {
      window.confirm = (text) => new Promise((resolve) => (window.__pendingConfirm = { text, resolve }));
    });
  }
  await context.addInitScript(() => {
    window.__cspViolations = [];
    document.addEventListener('securitypolicyviolation', (event) => window.__cspViolations.push(event.violatedDirective));
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(ui.url);
  await page.evaluate(
    ({ notes, active }) => {
      localStorage.clear();
      localStorage.setItem('velloran.notes', JSON.stringify(notes));
      localStorage.setItem('velloran.activeNote', active);
      localStorage.setItem('velloran.uiPrefs', JSON.stringify({ editorMode: 'edit' }));
      localStorage.setItem('velloran.setupCompleted', '1');
    },
    { notes: NOTES, active },
  );
  await page.reload();
  await page.waitForSelector('.editorHost .cm-editor');
  const close = async () => {
    assert.deepEqual(await page.evaluate(() => window.__cspViolations), []);
    assert.deepEqual(errors, []);
    await context.close();
  };
  return { page, close };
}

function cachedContent(page, title) {
  return page.evaluate((title) => JSON.parse(localStorage.getItem('velloran.notes')).find((n) => n.title === title).content, title);
}

/** Waits until the note's cached text is `expected` (typing reaches the cache when keys pause). */
async function assertCached(page, title, expected) {
  await page
    .waitForFunction(
      ([title, expected]) => JSON.parse(localStorage.getItem('velloran.notes')).find((n) => n.title === title).content === expected,
      [title, expected],
      { timeout: 15000 },
    )
    .catch(() => {});
  assert.equal(await cachedContent(page, title), expected);
}

/** Pastes plain text into the editor showing, at the cursor, as the clipboard would. */
function paste(page, text) {
  return page.evaluate((text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    const event = new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true });
    document.querySelector('.editorHost .cm-content').dispatchEvent(event);
  }, text);
}

async function cursorAtEnd(page) {
  await page.click('.editorHost .cm-content');
  await page.keyboard.press('Control+End');
}

test('pasting unformatted text asks first and formats it on OK', async () => {
  const { page, close } = await openNote('Home');
  await cursorAtEnd(page);
  const asked = [];
  page.on('dialog', (dialog) => {
    asked.push([dialog.type(), dialog.message()]);
    void dialog.accept();
  });
  await paste(page, PROSE);
  assert.deepEqual(asked, [['confirm', 'Pasted text looks unformatted. Format it as Markdown?\n\nOK = format · Cancel = paste as-is']]);
  await assertCached(page, 'Home', `# Home\n\nA Markdown note.\n${FORMATTED_PROSE}`);
  // The format is its own undo step: one undo gives the text as pasted, another the note before.
  await page.keyboard.press('Control+Z');
  await assertCached(page, 'Home', `# Home\n\nA Markdown note.\n${PROSE}`);
  await page.keyboard.press('Control+Z');
  await assertCached(page, 'Home', '# Home\n\nA Markdown note.\n');
  await close();
});

test('Cancel pastes the text as it was; a list or a short line is pasted without asking', async () => {
  const { page, close } = await openNote('Home');
  await cursorAtEnd(page);
  const asked = [];
  page.on('dialog', (dialog) => {
    asked.push(dialog.message());
    void dialog.dismiss();
  });
  await paste(page, PROSE);
  await paste(page, '\n- first item of a list\n- second item of a list\n');
  await paste(page, 'only thirty-nine characters long, here');
  assert.equal(asked.length, 1);
  await assertCached(page, 'Home', `# Home\n\nA Markdown note.\n${PROSE}\n- first item of a list\n- second item of a list\nonly thirty-nine characters long, here`);
  await close();
});

test('nothing is inserted before an asynchronous answer', async () => {
  const { page, close } = await openNote('Home', { asyncConfirm: true });
  await cursorAtEnd(page);
  await paste(page, PROSE);
  await page.waitForFunction(() => window.__pendingConfirm);
  await page.keyboard.type('!');
  await assertCached(page, 'Home', '# Home\n\nA Markdown note.\n!');
  assert.doesNotMatch(await page.textContent('.editorHost .cm-content'), /Meeting/);
  await page.evaluate(() => window.__pendingConfirm.resolve(true));
  await assertCached(page, 'Home', `# Home\n\nA Markdown note.\n!${FORMATTED_PROSE}`);
  await close();
});

test('the plain-text banner formats the note and turns off paste prompts', async () => {
  const { page, close } = await openNote('Prose');
  const banner = page.locator('.formatBanner[role=status]');
  assert.equal(await banner.locator('span').textContent(), 'This note looks like plain text.');
  assert.equal(await banner.locator('button[title="Skip paste format prompts this session"]').textContent(), 'Don’t ask on paste');

  await page.click('[role=tab][title="Preview"]');
  assert.deepEqual(await banner.locator('button').allTextContents(), ['Auto-format']);
  await page.click('[role=tab][title="Edit"]');

  await banner.locator('button', { hasText: 'Don’t ask on paste' }).click();
  await banner.locator('button', { hasText: 'Auto-format' }).click();
  const formatted = `# Trip ideas for the summer\n\n${TRIP}\n`;
  await assertCached(page, 'Prose', formatted);
  await page.waitForSelector('.formatBanner', { state: 'detached' });

  let asked = 0;
  page.on('dialog', (dialog) => {
    asked += 1;
    void dialog.dismiss();
  });
  await cursorAtEnd(page);
  await paste(page, PROSE);
  await assertCached(page, 'Prose', `${formatted}${PROSE}`);
  assert.equal(asked, 0);
  await close();
});

async function openCodeEditor(page) {
  await page.click('button[title="Open code editor"]');
  await page.waitForSelector('.codeEditorSurface .cm-editor');
}

const lintText = (page) => page.textContent('.codeLintMeta[title="Structural lint errors"]');
const waitForLint = (page, text) => page.waitForFunction((text) => document.querySelector('.codeLintMeta')?.textContent === text, text);

test('a fenced JSON note opens as JSON, formats, undoes the format and changes its fence', async () => {
  const { page, close } = await openNote('Data');
  await openCodeEditor(page);
  const select = page.locator('.codeEditorToolbar select');
  assert.equal(await select.inputValue(), 'json');
  assert.deepEqual(await select.locator('option').allTextContents(), ['TypeScript', 'JavaScript', 'JSON', 'HTML', 'CSS', 'Markdown', 'Plain text']);
  assert.equal(await lintText(page), 'No issues');

  await page.click('.codeEditorToolbar button:text-is("Format")');
  await assertCached(page, 'Data', `${FENCE}json\n{ "name": "velloran", "tags": ["a", "b"] }\n${FENCE}\n`);

  await page.click('.codeEditorSurface .cm-content');
  await page.keyboard.press('Control+Z');
  await assertCached(page, 'Data', NOTES[2].content);

  await select.selectOption('css');
  await assertCached(page, 'Data', `${FENCE}css\n{"name":"velloran","tags":["a","b"]}\n${FENCE}\n`);

  await page.click('.codeEditorToolbar button:text-is("Markdown")');
  await page.waitForSelector('.editorHost:not(.codeEditorHost) .cm-editor');
  await close();
});

test('invalid JSON counts one issue until it is fixed, and then formats', async () => {
  const { page, close } = await openNote('Broken');
  await openCodeEditor(page);
  await waitForLint(page, '1 issue');
  await page.waitForSelector('.codeEditorSurface .cm-lint-marker-error');
  await page.click('.codeEditorToolbar button:text-is("Format")');
  // Fix the error: the count goes back to none.
  await page.click('.codeEditorSurface .cm-content');
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('}');
  await waitForLint(page, 'No issues');
  await assertCached(page, 'Broken', `${FENCE}json\n{"name": "velloran"}\n${FENCE}\n`);
  // The worker answers in order: the fixed JSON's format comes after the broken one's.
  await page.click('.codeEditorToolbar button:text-is("Format")');
  await assertCached(page, 'Broken', `${FENCE}json\n{ "name": "velloran" }\n${FENCE}\n`);
  await close();
});

test('a .ts note opens unfenced and is written back after its frontmatter with a final LF', async () => {
  const { page, close } = await openNote('Script');
  await openCodeEditor(page);
  assert.equal(await page.locator('.codeEditorToolbar select').inputValue(), 'typescript');
  await page.click('.codeEditorSurface .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('export const answer = {');
  await page.keyboard.press('Delete'); // the closing brace the editor added
  await waitForLint(page, 'No issues');
  await page.waitForSelector('.codeEditorSurface .cm-lint-marker-warning');
  await page.keyboard.press('Control+A');
  await page.keyboard.type("export const answer = { value: 'x' }");
  await assertCached(page, 'Script', "---\ntitle: Script\n---\n\nexport const answer = { value: 'x' }\n");
  await page.click('.codeEditorToolbar button:text-is("Format")');
  await assertCached(page, 'Script', '---\ntitle: Script\n---\n\nexport const answer = { value: "x" };\n');
  // Prose pasted into code is pasted as it is, without a question.
  let asked = 0;
  page.on('dialog', (dialog) => {
    asked += 1;
    void dialog.dismiss();
  });
  await page.click('.codeEditorSurface .cm-content');
  await page.keyboard.press('Control+End');
  await paste(page, PROSE);
  await assertCached(page, 'Script', `---\ntitle: Script\n---\n\nexport const answer = { value: "x" };\n${PROSE}\n`);
  assert.equal(asked, 0);
  await close();
});
