// The preview re-renders only the blocks a key changed. Script put into a note one block at a
// time, through the editor drawer while the preview shows, in Chromium with the page's
// Content-Security-Policy switched off so that only the sanitiser stands in the way: none of
// it may run, in any block, after any edit; and the article the edits leave is the one a fresh
// rendering of the same text shows.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { servedUiInChromium } from '../lib/browser.mjs';
import { dangerousMarkup } from '../lib/previewArticle.mjs';

const RUN = 'top.__xssRan=1';

const NOTE = [
  '---',
  'title: Plan',
  '---',
  '# Plan',
  '',
  'Intro paragraph.',
  '',
  '```js',
  'const a = 1;',
  '```',
  '',
  '> [!tip] Tip',
  '> Callout body.',
  '',
  '- [ ] first task',
  '',
  '| a | b |',
  '| - | - |',
  '| 1 | 2',
  '',
  'A note[^1].',
  '',
  '[^1]: First footnote.',
].join('\n');

// Each edit: the line (0-based) whose end the text is typed at, and the text, ending in a word
// the preview must show once the edit is rendered. Edits go from the bottom up, so the lines
// the cursor passes on its way down are still short and the line reached is the one meant.
const EDITS = [
  [22, `\n\n<details open ontoggle="${RUN}">\n<summary>s</summary>\n\n<img src=x onerror="${RUN}"> detailsmark\n\n</details>`],
  [22, ` <img src=x onerror="${RUN}"> footnotemark`],
  [18, ` <img src=x onerror="${RUN}"> tablemark`],
  [14, ` <a href="javascript:${RUN}">taskmark</a>`],
  [12, ` <svg onload="${RUN}"></svg> calloutmark`],
  [8, ` // </code></pre><img src=x onerror=${RUN}> codemark`],
  [5, ` <img src=x onerror="${RUN}"> paragraphmark`],
  [3, `\n\n<script>${RUN}</script>\n\n<iframe srcdoc="<script>parent.__xssRan=1</script>"></iframe> scriptmark`],
  // An element left open takes every block after it in: the callout is no element any more.
  [3, `\n\ntext <style>\n\n\`\`\`\n<img src=x onerror="${RUN}">\n\`\`\`\n\nstylemark`, '.callout'],
  [1, ` <img src=x onerror=${RUN}> frontmark`],
];

const ui = servedUiInChromium();

async function openNote(content) {
  const context = await ui.browser.newContext({ bypassCSP: true, viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  const dialogs = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    void dialog.dismiss();
  });
  await page.goto(ui.url);
  await page.evaluate((content) => {
    localStorage.clear();
    const note = { id: 'plan', title: 'Plan', path: 'Plan.md', content, updatedAt: '2024-05-01T10:00:00.000Z' };
    localStorage.setItem('velloran.notes', JSON.stringify([note]));
    localStorage.setItem('velloran.activeNote', 'plan');
    localStorage.setItem('velloran.uiPrefs', JSON.stringify({ editorMode: 'preview' }));
    localStorage.setItem('velloran.setupCompleted', '1');
  }, content);
  await page.reload();
  await page.waitForSelector('article.preview h1');
  return { page, errors, dialogs, close: () => context.close() };
}

const storedContent = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('velloran.notes'))[0].content);

/** Types `text` at the end of line `line` of the note in the drawer's editor. */
async function typeAtLineEnd(page, line, text) {
  await page.click('.previewSourceDrawer .cm-content');
  await page.keyboard.press('Control+Home');
  for (let i = 0; i < line; i += 1) await page.keyboard.press('ArrowDown');
  await page.keyboard.press('End');
  await page.keyboard.insertText(text);
}

/**
 * Hovers, focuses and clicks every element but links, task boxes and fold titles (which would
 * open notes, edit this one and fold what a fresh rendering shows open), then lets every
 * picture fail to load. An element opened with a toggle handler runs it on its own.
 */
async function provoke(page) {
  await page.evaluate(() => {
    for (const element of document.querySelectorAll('article.preview *')) {
      if (element.closest('a, summary') || element.matches('input.taskBox')) continue;
      for (const type of ['mouseover', 'mouseenter', 'focus', 'click']) {
        element.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true }));
      }
    }
  });
  // Pictures that cannot load are replaced by their placeholders: then every load has failed.
  await page.waitForFunction(() => !document.querySelector('article.preview img'));
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
}

/** The article once every picture has failed to load and been replaced. */
async function settledArticle(page) {
  await page.waitForFunction(() => !document.querySelector('article.preview img'));
  return page.evaluate(() => document.querySelector('article.preview').innerHTML);
}

test('script typed into any block never runs, and the edited preview equals a fresh one', async () => {
  const { page, errors, dialogs, close } = await openNote(NOTE);
  await page.click('button[title="Show Markdown tools"]');
  await page.waitForSelector('.previewSourceDrawer .cm-content');
  let expected = NOTE;
  for (const [line, text, gone] of EDITS) {
    const lines = expected.split('\n');
    lines[line] += text;
    expected = lines.join('\n');
    await typeAtLineEnd(page, line, text);
    if (gone) await page.waitForFunction((gone) => !document.querySelector(`article.preview ${gone}`), gone);
    else {
      const mark = [...text.matchAll(/\w+mark/g)].at(-1)[0];
      await page.waitForFunction((mark) => document.querySelector('article.preview').textContent.includes(mark), mark, { timeout: 60_000 });
    }
    // The note is saved a moment after the key: wait for it, then compare.
    await page.waitForFunction((expected) => JSON.parse(localStorage.getItem('velloran.notes'))[0].content === expected, expected).catch(() => {});
    assert.equal(await storedContent(page), expected);
    assert.deepEqual(await dangerousMarkup(page), [], `after typing ${JSON.stringify(text)}`);
    await provoke(page);
    assert.equal(await page.evaluate(() => window.__xssRan ?? null), null, `after typing ${JSON.stringify(text)}`);
    if (text.includes('<script>')) {
      // Before the element left open takes the rest in, every block is still its own.
      const fresh = await openNote(expected);
      assert.equal(await settledArticle(fresh.page), await settledArticle(page));
      await fresh.close();
    }
  }
  const edited = await settledArticle(page);
  await page.reload();
  await page.waitForSelector('article.preview h1');
  await page.waitForFunction(() => document.querySelector('article.preview').textContent.includes('frontmark'));
  assert.equal(await settledArticle(page), edited);
  assert.equal(await page.evaluate(() => window.__xssRan ?? null), null);
  assert.deepEqual(dialogs, []);
  assert.deepEqual(errors, []);
  await close();
});

test('the flag catches script that runs in a kept block of the preview', async () => {
  const { page, close } = await openNote(NOTE);
  await page.evaluate((run) => {
    document.querySelector('article.preview p').insertAdjacentHTML('beforeend', `<img src="x" onerror="${run}">`);
  }, RUN);
  await page.waitForFunction(() => window.__xssRan === 1);
  await close();
});
