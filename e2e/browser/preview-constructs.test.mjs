// The preview's constructs in browser mode, in Chromium: callouts, highlights, footnotes, math
// and diagrams (their libraries loaded only once a note needs them), task boxes that edit the
// note, image placeholders, note embeds, and the note tree opening folders for a search.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openUiWithNotes, servedUiInChromium } from '../lib/browser.mjs';

const ui = servedUiInChromium();

const note = (title, content, folder = '') => ({
  id: title,
  title,
  path: folder ? `${folder}/${title}.md` : `${title}.md`,
  content,
  updatedAt: '2024-05-01T10:00:00.000Z',
});

const RICH = [
  '# Rich',
  '',
  '> [!warning] Mind the gap',
  '> Between the train and the platform.',
  '',
  '> [!faq]- Folded question',
  '> Hidden answer.',
  '',
  'Some ==marked words== and a note[^n].',
  '',
  '- [ ] first task',
  '- [x] second task',
  '',
  '![A pic](attachments/pic.png)',
  '',
  '![[gone.png]]',
  '',
  '![Unreachable web picture](https://127.0.0.1:9/none.png)',
  '',
  '![[Other#Part]]',
  '',
  '[^n]: The footnote text.',
  '',
].join('\n');

const MATH = 'Euler: $e^{i\\pi}+1=0$\n\n$$\n\\int_0^1 x\\,dx\n$$\n\n```mermaid\ngraph TD\n  Alpha --> Beta\n```\n';

const NOTES = [
  note('Rich', RICH),
  note('Math', MATH),
  note('Other', '# Part\nEmbedded part text.\n# Rest\nNot embedded.\n'),
  note('Deep match', 'needle in here', 'Archive/Old'),
  note('Unrelated', 'nothing', 'Misc'),
];

const storedContent = (page, title) =>
  page.evaluate((title) => JSON.parse(localStorage.getItem('velloran.notes')).find((n) => n.title === title).content, title);

test('callouts, highlights, footnotes, placeholders and embeds show in the preview', async () => {
  const { page, errors, close } = await openUiWithNotes(ui, { notes: NOTES, active: 'Rich', mode: 'preview' });
  const article = page.locator('article.preview');
  assert.equal(await article.locator('.callout[data-callout="warning"] .calloutTitleText').textContent(), 'Mind the gap');
  const folded = article.locator('details.callout[data-callout="question"]');
  assert.equal(await folded.evaluate((element) => element.open), false);
  await folded.locator('summary').click();
  await page.waitForFunction(() => document.querySelector('details.callout[data-callout="question"]').open);
  assert.equal(await article.locator('mark').textContent(), 'marked words');

  await article.locator('.footnoteRef a').click();
  await page.waitForFunction(() => {
    const preview = document.querySelector('article.preview').getBoundingClientRect();
    const item = document.getElementById('fn:1').getBoundingClientRect();
    return item.top >= preview.top && item.bottom <= preview.bottom;
  });
  assert.match(await page.locator('[id="fn:1"]').textContent(), /The footnote text\./);

  // Browser mode cannot reach vault files: the alternative text stands in, never a broken box.
  await page.waitForFunction(() =>
    [...document.querySelectorAll('article.preview .imagePlaceholder')].map((p) => p.textContent).join('|') ===
    'A pic|gone.png|Unreachable web picture',
  );
  assert.equal(await article.locator('img').count(), 0);

  assert.equal(await article.locator('.noteEmbed .noteEmbedTitle a').textContent(), 'Other › Part');
  assert.match(await article.locator('.noteEmbed .noteEmbedBody').textContent(), /Embedded part text\./);
  assert.doesNotMatch(await article.locator('.noteEmbed .noteEmbedBody').textContent(), /Not embedded/);
  assert.deepEqual(errors, []);
  await close();
});

test('ticking a task box changes exactly that line of the note', async () => {
  const { page, close } = await openUiWithNotes(ui, { notes: NOTES, active: 'Rich', mode: 'preview' });
  await page.locator('article.preview input[data-task="1"]').click();
  await page.waitForFunction(() => !document.querySelector('article.preview input[data-task="1"]').checked);
  await page.locator('article.preview input[data-task="0"]').click();
  await page.waitForFunction(() => document.querySelector('article.preview input[data-task="0"]').checked);
  await page.waitForFunction(
    (expected) => JSON.parse(localStorage.getItem('velloran.notes')).find((n) => n.title === 'Rich').content === expected,
    RICH.replace('- [ ] first task', '- [x] first task').replace('- [x] second task', '- [ ] second task'),
  );
  assert.equal(await storedContent(page, 'Rich'), RICH.replace('- [ ] first', '- [x] first').replace('- [x] second', '- [ ] second'));
  await close();
});

test('math and diagrams load their libraries only when a note needs them', async () => {
  const loaded = (page) =>
    page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name).filter((name) => /katex|mermaid/i.test(name)));
  const plain = await openUiWithNotes(ui, { notes: NOTES, active: 'Rich', mode: 'preview' });
  await plain.page.waitForSelector('article.preview .callout');
  assert.deepEqual(await loaded(plain.page), []);
  await plain.close();

  const { page, errors, close } = await openUiWithNotes(ui, { notes: NOTES, active: 'Math', mode: 'preview' });
  await page.waitForSelector('article.preview .math[data-math="inline"][data-drawn] .katex');
  await page.waitForSelector('article.preview .math[data-math="block"][data-drawn] .katex-display');
  await page.waitForSelector('article.preview .diagram[data-drawn] svg');
  const labels = await page.locator('article.preview .diagram svg').textContent();
  assert.match(labels, /Alpha/);
  assert.match(labels, /Beta/);
  assert.ok((await loaded(page)).length >= 2);
  assert.deepEqual(errors, []);
  await close();
});

test('a search opens the folders that hold matches and leaves them folded afterwards', async () => {
  const { page, close } = await openUiWithNotes(ui, { notes: NOTES, active: 'Rich', mode: 'preview' });
  const folder = (name) => page.locator('.treeFolderRow', { has: page.locator('.treeRowName', { hasText: new RegExp(`^${name}$`) }) });
  const match = page.locator('.noteItem', { has: page.locator('.treeRowName', { hasText: /^Deep match\.md$/ }) });
  // Folders start folded.
  await folder('Archive').waitFor();
  assert.equal(await folder('Archive').getAttribute('aria-expanded'), 'false');
  assert.equal(await match.count(), 0);
  await page.fill('input[aria-label="Search notes"]', 'needle');
  await match.waitFor();
  assert.equal(await folder('Old').getAttribute('aria-expanded'), 'true');
  await page.fill('input[aria-label="Search notes"]', '');
  await page.waitForFunction(() => document.querySelector('.treeFolderRow[title="Archive"]').getAttribute('aria-expanded') === 'false');
  await match.waitFor({ state: 'detached' });
  await close();
});
