#!/usr/bin/env node
// Times the code editor's formatter and its first use:
//   formatCode's Prettier path on a 5,000-line TypeScript file, in this process with the
//     plugins loaded (the worker does the same work), against Prettier's own CLI formatting the
//     same file with the same options in the same run (its figure includes its start-up);
//   in Chromium with the built UI, the time from "Open code editor" to the editor painted
//     (loading its chunk the first time), against the page's own load to the Markdown editor
//     painted in the same run.
// Usage: node bench/code/code-bench.mjs [--runs 5]
//   $VELLORAN_UI_DIST (else build/ui-dist): the built UI.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium, serveFolder } from '../../e2e/lib/browser.mjs';
import { parseOptions } from '../lib/options.mjs';
import { median } from '../lib/statistics.mjs';
import { importTypeScript } from '../lib/typescript.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const prettierCli = path.resolve(here, '../../ui/node_modules/prettier/bin/prettier.cjs');
const options = parseOptions(process.argv.slice(2), { runs: 5 });

/** About 5,000 lines of ordinary TypeScript, written a little untidily so there is work to do. */
function typescriptFile(lines = 5000) {
  const parts = [];
  for (let i = 0; parts.join('\n').split('\n').length < lines; i += 1) {
    parts.push(
      `export interface Item${i} { id:number, name:string, tags?:string[] }`,
      `export function total${i}(items:Item${i}[], factor=${i}):number {`,
      `  let sum=0`,
      `  for (const item of items) { if (item.tags && item.tags.length>0) { sum+=item.id*factor } else { sum-=1 } }`,
      `  return sum`,
      `}`,
      `export const label${i} = (item:Item${i}) => item.name.length>10 ? item.name.slice(0,10)+'…' : item.name`,
      `export class Store${i} { private items:Item${i}[]=[]; add(item:Item${i}){ this.items.push(item); return this.items.length } }`,
      '',
    );
  }
  return parts.join('\n');
}

async function timeFormatter(code) {
  const { formatWithPrettier } = await importTypeScript('src/workspace/code/prettierFormat.ts');
  let first = performance.now();
  const result = await formatWithPrettier(code, 'typescript');
  first = performance.now() - first;
  if (result === code) throw new Error('the formatter left the file unchanged');
  const warm = [];
  for (let i = 0; i < options.runs; i += 1) {
    const start = performance.now();
    await formatWithPrettier(code, 'typescript');
    warm.push(performance.now() - start);
  }
  return { first, warm: median(warm), result };
}

function timeCli(file) {
  const times = [];
  let output = '';
  for (let i = 0; i < options.runs; i += 1) {
    const start = performance.now();
    const run = spawnSync(process.execPath, [prettierCli, '--trailing-comma', 'none', '--print-width', '100', file], { encoding: 'utf8', maxBuffer: 64 << 20 });
    times.push(performance.now() - start);
    if (run.status !== 0) throw new Error(run.stderr);
    output = run.stdout;
  }
  return { median: median(times), output };
}

async function timeFirstUse() {
  const server = await serveFolder();
  const browser = await launchChromium();
  const loads = [];
  const opens = [];
  try {
    for (let i = 0; i < options.runs; i += 1) {
      const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
      const page = await context.newPage();
      await page.goto(server.url);
      await page.evaluate(() => {
        localStorage.setItem('velloran.setupCompleted', '1');
        localStorage.setItem('velloran.uiPrefs', JSON.stringify({ editorMode: 'edit' }));
      });
      let start = performance.now();
      await page.reload();
      await page.waitForSelector('.editorHost .cm-editor');
      await page.evaluate(() => new Promise(requestAnimationFrame));
      loads.push(performance.now() - start);
      start = performance.now();
      await page.click('button[title="Open code editor"]');
      await page.waitForSelector('.codeEditorSurface .cm-editor');
      await page.evaluate(() => new Promise(requestAnimationFrame));
      opens.push(performance.now() - start);
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  return { load: median(loads), open: median(opens) };
}

const code = typescriptFile();
const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-code-bench-'));
const file = path.join(folder, 'bench.ts');
fs.writeFileSync(file, code);
try {
  const ours = await timeFormatter(code);
  const cli = timeCli(file);
  const same = ours.result === cli.output;
  console.log(`formatCode, ${code.split('\n').length} lines of TypeScript (${options.runs} runs, medians)`);
  console.log(`  formatter, first call with plugin loading  ${ours.first.toFixed(0)} ms`);
  console.log(`  formatter, warm                            ${ours.warm.toFixed(0)} ms`);
  console.log(`  Prettier CLI, same file and options        ${cli.median.toFixed(0)} ms`);
  console.log(`  ratio warm / CLI ${(ours.warm / cli.median).toFixed(2)}, first / CLI ${(ours.first / cli.median).toFixed(2)}; same output: ${same}`);
  const firstUse = await timeFirstUse();
  console.log('code editor first use in Chromium (medians)');
  console.log(`  page load to Markdown editor painted       ${firstUse.load.toFixed(0)} ms`);
  console.log(`  "Open code editor" to code editor painted  ${firstUse.open.toFixed(0)} ms`);
  console.log(`  ratio open / page load ${(firstUse.open / firstUse.load).toFixed(2)}`);
} finally {
  fs.rmSync(folder, { recursive: true, force: true });
}
