// The note editor and preview in browser mode, in Chromium: typing, the formatting toolbar,
// outline navigation, the link panels and link clicks in the rendered note.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openUiWithNotes, servedUiInChromium } from '../lib/browser.mjs';

const ui = servedUiInChromium();

const note = (title, content) => ({ id: title, title, path: `${title}.md`, content, updatedAt: '2024-05-01T10:00:00.000Z' });
const filler = (count) => Array.from({ length: count }, (_, i) => `Filler line ${i + 1}.`).join('\n\n');

const NOTES = [
  note(
    'Guide',
    [
      '# Guide',
      '',
      'Read [[Plan]], skip [[Nowhere]], or visit https://example.com/docs.',
      '',
      '## Intro',
      '',
      filler(40),
      '',
      '## Intro',
      '',
      'The second intro.',
      '',
      filler(40),
      '',
      '## See [[Plan|the plan]]',
      '',
      filler(40),
      '',
    ].join('\n'),
  ),
  note('Plan', '# Plan\n\nBack to [[Guide]].\n\n#planning\n'),
  note('Scratch', 'first\n\nthird'),
];

/** A fresh profile holding NOTES with `active` open in `mode`. */
function openEditor({ active = 'Guide', mode = 'edit', notes = NOTES } = {}) {
  return openUiWithNotes(ui, { notes, active, mode });
}

function storedContent(page, title) {
  return page.evaluate((title) => JSON.parse(localStorage.getItem('velloran.notes')).find((n) => n.title === title).content, title);
}

/** Checks the note's cached text against `expected` (a string or a pattern). Typing reaches
 *  the cache when the keys pause, so the check waits a little for it first. */
async function assertCached(page, title, expected) {
  const wanted = expected instanceof RegExp ? { source: expected.source, flags: expected.flags } : { text: expected };
  await page
    .waitForFunction(
      ([title, wanted]) => {
        const note = JSON.parse(localStorage.getItem('velloran.notes')).find((n) => n.title === title);
        return wanted.text !== undefined ? note?.content === wanted.text : new RegExp(wanted.source, wanted.flags).test(note?.content ?? '');
      },
      [title, wanted],
      { timeout: 3000 },
    )
    .catch(() => {});
  const content = await storedContent(page, title);
  if (expected instanceof RegExp) assert.match(content, expected);
  else assert.equal(content, expected);
}

/** Distance in pixels from the top of a scrolling container to an element inside it. */
function offsetInView(page, container, element) {
  return page.evaluate(
    ([container, element]) => {
      const outer = document.querySelector(container).getBoundingClientRect().top;
      return Math.round(document.querySelector(element).getBoundingClientRect().top - outer) || 0;
    },
    [container, element],
  );
}

async function settledOffset(page, container, element) {
  let last = NaN;
  for (;;) {
    await page.waitForTimeout(120);
    const now = await offsetInView(page, container, element);
    if (now === last) return now;
    last = now;
  }
}

test('typing updates the note and its preview, also in the drawer while previewing', async () => {
  const { page, errors, close } = await openEditor({ active: 'Plan' });
  await page.click('.cm-content .cm-line >> nth=0');
  await page.keyboard.press('End');
  await page.keyboard.type(' today');
  await assertCached(page, 'Plan', /^# Plan today\n/);

  await page.click('[role=tab][title="Preview"]');
  assert.equal(await page.textContent('article.preview h1'), 'Plan today');
  assert.equal(await page.$('.previewSourceDrawer'), null);

  await page.click('button[title="Show Markdown tools"]');
  await page.click('.previewSourceDrawer .cm-line >> nth=0');
  await page.keyboard.press('End');
  await page.keyboard.type(' and tomorrow');
  await page.waitForFunction(() => document.querySelector('article.preview h1')?.textContent === 'Plan today and tomorrow');
  assert.equal(await page.getAttribute('article.preview h1', 'id'), 'plan-today-and-tomorrow');
  assert.deepEqual(errors, []);
  await close();
});

test('the Markdown editor fills its area, in the panel and in the drawer, and scrolls to its last line', async () => {
  const { page, errors, close } = await openEditor();
  // The scroller's size comes from the editor around it, not from its lines.
  const fills = (host) =>
    page.evaluate((host) => {
      const outer = document.querySelector(host).getBoundingClientRect();
      const scroller = document.querySelector(`${host} .cm-scroller`).getBoundingClientRect();
      return { height: Math.round(scroller.height), host: Math.round(outer.height), width: Math.round(scroller.width), hostWidth: Math.round(outer.width) };
    }, host);
  const panel = await fills('.editorPanel .editorHost');
  assert.ok(panel.height > 300, `editor height ${panel.height}`);
  assert.equal(panel.height, panel.host);
  assert.equal(panel.width, panel.hostWidth);
  await page.click('.cm-content');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('the end');
  await page.waitForFunction(() => {
    const scroller = document.querySelector('.cm-scroller').getBoundingClientRect();
    const last = [...document.querySelectorAll('.cm-line')].find((line) => line.textContent === 'the end')?.getBoundingClientRect();
    return last && last.top >= scroller.top && last.bottom <= scroller.bottom;
  });
  await assertCached(page, 'Guide', /\nthe end$/);

  await page.click('[role=tab][title="Preview"]');
  await page.click('button[title="Show Markdown tools"]');
  const drawer = await fills('.previewSourceDrawer .editorHost');
  assert.ok(drawer.height >= 170, `drawer editor height ${drawer.height}`);
  assert.equal(drawer.height, drawer.host);
  assert.equal(drawer.width, drawer.hostWidth);
  assert.deepEqual(errors, []);
  await close();
});

test('a burst of keys is kept whole, also when another note is opened right after it', async () => {
  const { page, errors, close } = await openEditor({ active: 'Scratch' });
  await page.click('.cm-content');
  await page.keyboard.press('Control+End');
  // No pause between the keys, nor before the note is left by a click or a shortcut: every key
  // stays in the note it was typed into.
  const burst = ' a quick burst of typed words';
  await page.keyboard.type(burst);
  await page.click('.noteItem[title="Plan.md"]');
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Plan');
  await page.click('.cm-content');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('more');
  await page.keyboard.press('Alt+ArrowLeft');
  await page.waitForFunction(() => document.querySelector('.topbar h1')?.textContent === 'Scratch');
  await assertCached(page, 'Scratch', `first\n\nthird${burst}`);
  await assertCached(page, 'Plan', `${NOTES[1].content}more`);
  assert.deepEqual(errors, []);
  await close();
});

test('the toolbar formats the selection of the editor that is showing', async () => {
  const { page, close } = await openEditor({ active: 'Scratch' });
  await page.click('button[title="Show Markdown tools"]');
  assert.equal(await page.getAttribute('.markdownToolbar', 'aria-label'), 'Markdown formatting tools');
  await page.click('.cm-content');
  await page.keyboard.press('Control+A');
  await page.click('.markdownToolButton[title="Bullet list"]');
  await assertCached(page, 'Scratch', '- first\n- Text\n- third');

  await page.keyboard.press('Control+End');
  await page.keyboard.press('Enter');
  await page.click('.markdownToolButton[title="Bold"]');
  await page.keyboard.type('loud');
  await page.keyboard.press('Control+Home');
  await page.click('.markdownToolButton[title="Heading 2"]');
  await assertCached(page, 'Scratch', '## - first\n- Text\n- third\n- **loud**');

  await page.click('[role=tab][title="Preview"]');
  await page.click('.previewSourceDrawer .cm-line >> nth=0');
  await page.click('.markdownToolButton[title="Heading 1"]');
  await page.waitForFunction(() => document.querySelector('article.preview h1')?.textContent === '- first');
  await assertCached(page, 'Scratch', '# - first\n- Text\n- third\n- **loud**');
  await close();
});

test('outline entries scroll the preview to their heading, and the editor to their line', async () => {
  const { page, close } = await openEditor({ mode: 'preview' });
  const rows = await page.$$eval('nav[aria-label="Document outline"] .outlineRow', (buttons) =>
    buttons.map((button) => [button.textContent, button.title]),
  );
  assert.deepEqual(rows, [
    ['Guide', 'Line 1'],
    ['Intro', 'Line 5'],
    ['Intro', 'Line 87'],
    ['See [[Plan|the plan]]', 'Line 171'],
  ]);
  await page.click('.outlineRow >> nth=2');
  assert.equal(await settledOffset(page, 'article.preview', '#intro-1'), 0);

  // The rendered id of a heading with an aliased link differs from its slug: the editor takes over.
  await page.click('.outlineRow >> nth=3');
  await page.waitForSelector('.editorHost .cm-editor');
  assert.equal(await page.getAttribute('[role=tab][title="Edit"]', 'aria-selected'), 'true');
  await page.waitForFunction(() => document.querySelector('.cm-activeLine')?.textContent === '## See [[Plan|the plan]]');
  // The editor places the caret's box 48 px down; the line box starts a few pixels above it.
  const lineOffset = await settledOffset(page, '.cm-scroller', '.cm-activeLine');
  assert.ok(lineOffset > 40 && lineOffset <= 48, `line at ${lineOffset} px`);

  await page.click('.outlineRow >> nth=1');
  await page.waitForFunction(() => document.querySelector('.cm-activeLine')?.textContent === '## Intro');
  assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('cm-content')), true);
  await close();
});

test('backlinks open their note; outgoing chips mark unresolved targets', async () => {
  const { page, close } = await openEditor();
  const chips = await page.$$eval('.inspector .pill:not(.pillButton)', (pills) =>
    pills.map((pill) => [pill.textContent, pill.classList.contains('pillWarn'), pill.getAttribute('title')]),
  );
  assert.deepEqual(chips, [
    ['Plan', false, null],
    ['Nowhere · ?', true, 'Unresolved — no note with this title'],
  ]);
  assert.deepEqual(await page.$$eval('.pillButton', (pills) => pills.map((pill) => [pill.textContent, pill.title])), [
    ['Plan', 'Plan.md'],
  ]);
  await page.click('.pillButton');
  assert.equal(await page.textContent('.topbar h1'), 'Plan');
  assert.deepEqual(await page.$$eval('.inspector .tag', (tags) => tags.map((tag) => tag.textContent)), ['#planning']);
  await close();
});

test('a wikilink click opens its note, a web link opens a new tab, and the app stays where it is', async () => {
  const { page, context, close } = await openEditor({ mode: 'preview' });
  const appUrl = page.url();

  await context.route('https://example.com/**', (route) => route.fulfill({ body: 'elsewhere' }));
  const [tab] = await Promise.all([context.waitForEvent('page'), page.click('article.preview a:has-text("https://example.com/docs")')]);
  await tab.waitForLoadState();
  assert.equal(tab.url(), 'https://example.com/docs');
  assert.equal(page.url(), appUrl);

  // The linked note opens for typing, in the editor.
  await page.click('article.preview a:has-text("Plan")');
  assert.equal(await page.textContent('.topbar h1'), 'Plan');
  await page.waitForFunction(() => document.querySelector('.cm-content .cm-line')?.textContent === '# Plan');
  assert.equal(page.url(), appUrl);
  await close();
});
