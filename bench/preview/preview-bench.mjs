#!/usr/bin/env node
// Times the preview's rendering of a 5,000-line note full of callouts, footnotes, highlights,
// task lists, math, diagrams, images and embeds, against `marked` alone converting the same text
// in the same run (the peer does none of the preview's own work). Two figures for the preview:
// the conversion alone, and the whole rendering the page shows (sanitised, in a jsdom window).
// Usage: node bench/preview/preview-bench.mjs [--runs 7]
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseOptions } from '../lib/options.mjs';
import { median } from '../lib/statistics.mjs';
import { importTypeScript } from '../lib/typescript.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const uiRequire = createRequire(path.resolve(here, '../../ui/package.json'));
const options = parseOptions(process.argv.slice(2), { runs: 7 });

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
};
const { Marked } = uiRequire('marked');
const peer = new Marked({ gfm: true, async: false });
const vault = {
  notePath: 'notes/Bench.md',
  images: Array.from({ length: 20 }, (_, i) => `attachments/pic${i}.png`),
  notes: [],
  servesFiles: true,
};

const markedMs = timeRuns(() => peer.parse(text));
const convertMs = timeRuns(() => preview.renderPreviewHtml(text, null, vault));
const wholeMs = timeRuns(() => preview.renderNotePreview(text, vault));
const html = preview.renderNotePreview(text, vault);
if (!html.includes('class="callout"') || !html.includes('class="footnotes"')) throw new Error('the constructs did not render');

const lineCount = text.split('\n').length;
console.log(`note: ${lineCount} lines, ${text.length} characters; ${options.runs} runs, medians`);
console.log(`marked alone:                       ${markedMs.toFixed(1)} ms`);
console.log(`preview conversion:                 ${convertMs.toFixed(1)} ms  ratio ${(convertMs / markedMs).toFixed(2)}`);
console.log(`preview conversion and sanitising:  ${wholeMs.toFixed(1)} ms  ratio ${(wholeMs / markedMs).toFixed(2)}`);
