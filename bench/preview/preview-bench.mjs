#!/usr/bin/env node
// Times the preview's rendering of a 5,000-line note full of callouts, footnotes, highlights,
// task lists, math, diagrams, images and embeds, against `marked` alone converting the same text
// in the same run (the peer does none of the preview's own work). Figures for the preview: the
// conversion alone, the first showing of the note (converted and sanitised, in a jsdom window),
// and the re-rendering after a key, which converts and sanitises only the block typed in and
// puts it in the article, for keys typed in several kinds of block.
// Usage: node bench/preview/preview-bench.mjs [--runs 7] [--keys 21]
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseOptions } from '../lib/options.mjs';
import { median } from '../lib/statistics.mjs';
import { importTypeScript } from '../lib/typescript.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const uiRequire = createRequire(path.resolve(here, '../../ui/package.json'));
const options = parseOptions(process.argv.slice(2), { runs: 7, keys: 21 });

/** About 5,000 lines in which every construct the preview knows appears again and again. */
function richNote(lines = 5000) {
  const parts = ['---', 'tags: [bench]', '---', '# Bench note', ''];
  for (let i = 0; parts.length < lines; i += 1) {
    parts.push(
      `## Section ${i}`,
      '',
      `> [!${['note', 'warning', 'tip', 'faq'][i % 4]}]${i % 3 === 0 ? '-' : ''} Callout ${i}`,
      `> Body with ==highlighted ${i}== text and a reference[^f${i}].`,
      '',
      `- [ ] open task ${i}`,
      `- [x] done task ${i} with [[Other ${i}]]`,
      '',
      `Inline math $a_${i}^2 + b^2 = c^2$ and a picture ![pic ${i}](attachments/pic${i % 20}.png).`,
      '',
      `![[pic${i % 20}.png|${100 + (i % 5) * 20}]]`,
      '',
      '$$',
      `\\sum_{k=0}^{${i}} k = \\frac{${i}(${i}+1)}{2}`,
      '$$',
      '',
      '```mermaid',
      `graph TD; A${i} --> B${i}`,
      '```',
      '',
      `[^f${i}]: Footnote ${i} with *emphasis*.`,
      '',
    );
  }
  return parts.join('\n');
}

function timeRuns(run) {
  run();
  const times = [];
  for (let i = 0; i < options.runs; i += 1) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  return median(times);
}

const text = richNote();
const { JSDOM } = uiRequire('jsdom');
const dom = new JSDOM('<!doctype html><html><body></body></html>');
globalThis.window = dom.window;
globalThis.document = dom.window.document;
const preview = {
  ...(await importTypeScript('src/workspace/preview/renderPreview.ts')),
  ...(await importTypeScript('src/workspace/preview/renderNotePreview.ts')),
  ...(await importTypeScript('src/workspace/preview/blockRenderer.ts')),
  ...(await importTypeScript('src/workspace/preview/previewPieces.ts')),
};
const { Marked } = uiRequire('marked');
const peer = new Marked({ gfm: true, async: false });
const vault = {
  notePath: 'notes/Bench.md',
  images: Array.from({ length: 20 }, (_, i) => `attachments/pic${i}.png`),
  notes: [],
  servesFiles: true,
};

/**
 * A key typed `keys` times one after another just after `anchor` (a text in the note), each
 * rendering the note again in the same renderer and showing it in an article, and `marked`
 * converting the same text right after: the medians of both and of their ratio, key by key,
 * so that the load of a shared machine falls on both alike.
 */
function timeKeys(anchor) {
  const at = text.indexOf(anchor) + anchor.length;
  if (at < anchor.length) throw new Error(`the note holds no ${anchor}`);
  const renderer = preview.createPreviewRenderer();
  const article = document.createElement('article');
  let shown = preview.showPieces(article, [], renderer.render(text, vault));
  const keyTimes = [];
  const peerTimes = [];
  const ratios = [];
  let typed = '';
  for (let i = 0; i <= options.keys; i += 1) {
    typed += 'k';
    const content = text.slice(0, at) + typed + text.slice(at);
    const start = performance.now();
    shown = preview.showPieces(article, shown, renderer.render(content, vault));
    const keyMs = performance.now() - start;
    const peerStart = performance.now();
    peer.parse(content);
    const peerMs = performance.now() - peerStart;
    if (i === 0) continue;
    keyTimes.push(keyMs);
    peerTimes.push(peerMs);
    ratios.push(keyMs / peerMs);
  }
  if (!article.innerHTML.includes(typed)) throw new Error(`the key typed after ${anchor} does not show`);
  return { keyMs: median(keyTimes), peerMs: median(peerTimes), ratio: median(ratios) };
}

const KEYS = [
  ['in a paragraph', 'Inline math $a_100^2 + b^2 = c^2$ and a'],
  ['in a callout', 'Body with ==highlighted 100== text'],
  ['in a task', '- [ ] open task 100'],
  ['in a footnote definition', '[^f100]: Footnote 100 with'],
  ['in a heading', '## Section 100'],
  ['in the frontmatter', 'tags: [bench'],
];

const markedMs = timeRuns(() => peer.parse(text));
const convertMs = timeRuns(() => preview.renderPreviewHtml(text, null, vault));
const wholeMs = timeRuns(() => preview.renderNotePreview(text, vault));
const keys = KEYS.map(([where, anchor]) => [where, timeKeys(anchor)]);
const html = preview.renderNotePreview(text, vault);
if (!html.includes('class="callout"') || !html.includes('class="footnotes"')) throw new Error('the constructs did not render');

const lineCount = text.split('\n').length;
console.log(`note: ${lineCount} lines, ${text.length} characters; ${options.runs} runs and ${options.keys} keys, medians`);
console.log(`marked alone:                           ${markedMs.toFixed(1)} ms`);
console.log(`preview conversion:                     ${convertMs.toFixed(1)} ms  ratio ${(convertMs / markedMs).toFixed(2)}`);
console.log(`first showing, converted and sanitised: ${wholeMs.toFixed(1)} ms  ratio ${(wholeMs / markedMs).toFixed(2)}`);
console.log('re-rendering after a key, shown in the article, against marked alone on the same text after each key:');
for (const [where, { keyMs, peerMs, ratio }] of keys) {
  console.log(`  ${where.padEnd(26)} ${keyMs.toFixed(1).padStart(6)} ms  marked ${peerMs.toFixed(1).padStart(6)} ms  ratio ${ratio.toFixed(2)}`);
}
