// The graph panel in the real app on a generated vault of 20,000 notes: time from clicking
// "Open graph" to the first drawn frame, in the local and the global mode, against list_notes
// alone through velloran-headless on the same vault in the same run.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" node bench/graph-panel/app-open-graph-bench.mjs [build folder] [--notes 20000] [--runs 3]

import fs from 'node:fs';
import path from 'node:path';
import { openUntilDrawn } from '../lib/graphFirstFrame.mjs';
import { dataHomeOpening, writeGeneratedVault } from '../lib/generatedVault.mjs';
import { parseOptions } from '../lib/options.mjs';
import { median } from '../lib/statistics.mjs';

const [folder, ...rest] = process.argv.slice(2);
const build = path.resolve(folder && !folder.startsWith('--') ? folder : 'build');
const options = parseOptions(folder?.startsWith('--') ? [folder, ...rest] : rest, { notes: 20000, runs: 3 });
process.env.VELLORAN_APP ??= path.join(build, 'velloran');
process.env.VELLORAN_HEADLESS ??= path.join(build, 'velloran-headless');
const { AppSession } = await import('../../e2e/lib/webdriver.mjs');
const { HeadlessClient } = await import('../../e2e/lib/headless.mjs');

const ms = (value) => `${value.toFixed(1)} ms`;
const sleep = (delay) => new Promise((resolve) => setTimeout(resolve, delay));

async function headlessListTimes(vault) {
  const client = new HeadlessClient();
  try {
    await client.invoke('list_notes', { vault });
    const times = [];
    for (let i = 0; i < options.runs; i += 1) {
      const start = process.hrtime.bigint();
      await client.invoke('list_notes', { vault });
      times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    return times;
  } finally {
    await client.close();
  }
}


// Under Xvfb with no GPU the default DMA-BUF renderer gives the page about one animation frame a
// second, which would measure the display path instead of the graph; shared-memory frames do not.
const appEnv = (dataHome) => ({ XDG_DATA_HOME: dataHome, WEBKIT_DISABLE_DMABUF_RENDERER: '1' });

/** Starts the app on the vault with the graph set to `mode`, lets the start-up settle, and opens the graph. */
async function timeOpenGraph(vault, dataHome, mode) {
  const client = new HeadlessClient();
  try {
    await client.invoke('save_vault_meta', { vault, meta: { graphMode: mode, graphEngine: 'canvas2d', graphOrigin: 'all', graphDepth: 1 } });
  } finally {
    await client.close();
  }
  const session = await AppSession.start({ env: appEnv(dataHome) });
  try {
    await session.command('POST', '/timeouts', { script: 600_000 });
    await session.waitFor('return document.querySelector(".graphOpenButton") !== null && /^Entry /.test(document.querySelector(".topbar h1")?.textContent ?? "")', 180_000, 50);
    // Let the start-up's own work (the rest of the listing, the merged graph, the artifact) settle.
    await sleep(5000);
    return await session.executeAsync(`const done = arguments[arguments.length - 1]; (${openUntilDrawn})().then(done);`);
  } finally {
    await session.stop();
  }
}

const vault = writeGeneratedVault(options.notes, 'velloran-open-graph-bench-');
const dataHome = dataHomeOpening(vault, 'velloran-open-graph-bench-data-');
try {
  const listed = await headlessListTimes(vault);
  const opened = { local: [], global: [] };
  for (let run = 0; run < options.runs; run += 1) {
    for (const mode of Object.keys(opened)) opened[mode].push(await timeOpenGraph(vault, dataHome, mode));
  }
  const peer = median(listed);
  console.log(`vault: ${options.notes.toLocaleString('en-US')} generated notes; ${options.runs} runs each`);
  console.log(`list_notes through velloran-headless (peer): ${ms(peer)}   (${listed.map((v) => v.toFixed(0)).join(', ')})`);
  for (const [mode, times] of Object.entries(opened)) {
    const value = median(times);
    console.log(`"Open graph" to first frame, ${mode.padEnd(6)}: ${ms(value)}   (${times.map((v) => v.toFixed(0)).join(', ')})   ratio ${(value / peer).toFixed(2)}x`);
  }
} finally {
  fs.rmSync(vault, { recursive: true, force: true });
  fs.rmSync(dataHome, { recursive: true, force: true });
}
