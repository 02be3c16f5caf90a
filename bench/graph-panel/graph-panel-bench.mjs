#!/usr/bin/env node
// Times the graph panel in Chromium (browser mode, notes seeded into web storage):
//   frame intervals of the 2D panel drawing a 1,500-note graph while its simulation runs and
//     after it sleeps, against an empty page's frame loop in the same browser, and the main
//     thread's processor time per frame in the same frames (which load from other processes on
//     the machine does not inflate);
//   time from "Open graph" to the first drawn frame at 5,000 notes, the 3D view (WebGL through
//     SwiftShader) against the 2D engine, and the 3D view's frame intervals.
// Usage: node bench/graph-panel/graph-panel-bench.mjs [--small 1500] [--large 5000] [--frames 120] [--frames3d 12]
//   (software WebGL draws a 5,000-node 3D frame in seconds, so the 3D view gets fewer frames)
//   $VELLORAN_UI_DIST (else build/ui-dist): the built UI.
import { launchChromium, serveFolder } from '../../e2e/lib/browser.mjs';
import { withFrameProcessorTimes } from '../lib/frameProcessorTime.mjs';
import { openUntilDrawn } from '../lib/graphFirstFrame.mjs';
import { parseOptions } from '../lib/options.mjs';
import { quantile } from '../lib/statistics.mjs';

const options = parseOptions(process.argv.slice(2), { small: 1500, large: 5000, frames: 120, frames3d: 12 });

/** `count` notes, each linking to up to two earlier ones chosen with a seeded generator (a few hubs emerge). */
function seededNotes(count) {
  let seed = 12345;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const notes = [];
  for (let i = 0; i < count; i += 1) {
    const links = [];
    for (let k = 0; k < 2 && i > 0; k += 1) links.push(`[[Note ${Math.floor(next() * next() * i)}]]`);
    notes.push({ id: `n${i}`, title: `Note ${i}`, path: `Note ${i}.md`, content: `# Note ${i}\n\n${links.join(' ')} #t${i % 12}\n`, updatedAt: '2024-01-01T00:00:00.000Z' });
  }
  return notes;
}

// Installed in the page: the intervals between the next `count` animation frames.
function frameIntervals(count) {
  return new Promise((resolve) => {
    const times = [];
    const frame = (now) => {
      times.push(now);
      if (times.length > count) resolve(times.slice(1).map((t, i) => t - times[i]));
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

// Installed in the page: waits until the 2D canvas draws the same picture twice (the simulation sleeps).
async function untilStill() {
  const canvas = document.querySelector('.canvasGraphNetwork canvas');
  for (;;) {
    const first = canvas.toDataURL();
    await new Promise((resolve) => setTimeout(resolve, 300));
    if (canvas.toDataURL() === first) return;
  }
}

async function appPage(browser, url, notes, engine) {
  const page = await browser.newPage({ viewport: { width: 1500, height: 950 } });
  await page.goto(url);
  await page.evaluate(
    ([seed, graphEngine]) => {
      localStorage.clear();
      localStorage.setItem('velloran.notes', JSON.stringify(seed));
      localStorage.setItem('velloran.activeNote', seed[0].id);
      localStorage.setItem('velloran.uiPrefs', JSON.stringify({ graphMode: 'global', graphEngine }));
      localStorage.setItem('velloran.setupCompleted', '1');
    },
    [notes, engine],
  );
  await page.reload();
  await page.waitForSelector('.graphOpenButton');
  return page;
}

const ms = (value) => `${value.toFixed(2)} ms`;
const row = (name, values) => `  ${name.padEnd(30)} p50 ${ms(quantile(values, 0.5)).padStart(10)}   p95 ${ms(quantile(values, 0.95)).padStart(10)}`;

const server = await serveFolder();
const browser = await launchChromium(['--use-angle=swiftshader', '--enable-unsafe-swiftshader']);
try {
  // Each frame loop is traced, so the intervals and the processor times come from the same frames.
  const framesOf = (page) => withFrameProcessorTimes(browser, page, () => page.evaluate(frameIntervals, options.frames));
  const blank = await browser.newPage();
  const { result: peer, times: peerTimes } = await framesOf(blank);
  await blank.close();

  const small = await appPage(browser, server.url, seededNotes(options.small), 'canvas2d');
  await small.click('.graphOpenButton');
  await small.waitForSelector('.canvasGraphNetwork canvas');
  const { result: running, times: runningTimes } = await framesOf(small);
  await small.evaluate(untilStill);
  const { result: asleep, times: asleepTimes } = await framesOf(small);
  const drawn = await small.evaluate(() => document.querySelector('.graphStats span').textContent);
  await small.close();
  const p95 = (values) => quantile(values, 0.95);
  console.log(`frame intervals over ${options.frames} frames; 2D panel: ${options.small.toLocaleString('en-US')} notes (${drawn})`);
  console.log(row('empty page (peer)', peer));
  console.log(row('2D panel, simulation running', running));
  console.log(row('2D panel, simulation asleep', asleep));
  console.log(`  ratio p95 running / peer: ${(p95(running) / p95(peer)).toFixed(2)}; asleep / peer: ${(p95(asleep) / p95(peer)).toFixed(2)}`);
  console.log(`main-thread processor time per frame (the same frames)`);
  console.log(row('empty page (peer)', peerTimes));
  console.log(row('2D panel, simulation running', runningTimes));
  console.log(row('2D panel, simulation asleep', asleepTimes));
  console.log(`  ratio p95 running / peer: ${(p95(runningTimes) / p95(peerTimes)).toFixed(2)}; asleep / peer: ${(p95(asleepTimes) / p95(peerTimes)).toFixed(2)}`);

  const large2d = await appPage(browser, server.url, seededNotes(options.large), 'canvas2d');
  const first2d = await large2d.evaluate(openUntilDrawn);
  await large2d.close();
  const large3d = await appPage(browser, server.url, seededNotes(options.large), 'force3d');
  const first3d = await large3d.evaluate(openUntilDrawn);
  const frames3d = await large3d.evaluate(frameIntervals, options.frames3d);
  await large3d.close();

  console.log(`\n"Open graph" to first drawn frame, ${options.large.toLocaleString('en-US')} notes`);
  console.log(`  2D engine (peer)   ${ms(first2d).padStart(12)}`);
  console.log(`  3D view            ${ms(first3d).padStart(12)}   ratio 3D / 2D: ${(first3d / first2d).toFixed(2)}`);
  console.log(row(`3D view, ${options.frames3d} frames`, frames3d));
  console.log(`  ratio 3D frame p95 / peer: ${(p95(frames3d) / p95(peer)).toFixed(2)}`);
} finally {
  await browser.close();
  await server.close();
}
