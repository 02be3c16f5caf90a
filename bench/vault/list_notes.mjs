// list_notes through velloran-headless against the floor of reading the same
// files, on a generated vault of 20,000 notes of about 2 KB in 50 folders.
//
//   node bench/vault/list_notes.mjs [build folder]

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const build = path.resolve(process.argv[2] ?? 'build');
const headless = path.join(build, 'velloran-headless');
const floor = path.join(build, 'bench', 'bench_read_floor');
const NOTES = 20000;
const FOLDERS = 50;
const RUNS = 5;

function makeVault() {
  const vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-bench-vault-'));
  let seed = 7;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const words = 'graph note link vault tag idea draft plan source agent sync commit'.split(' ');
  for (let f = 0; f < FOLDERS; f++) fs.mkdirSync(path.join(vault, `folder-${f}`));
  for (let i = 0; i < NOTES; i++) {
    let body = `# Note ${i}\n\nLinks to [[Note ${Math.floor(random() * NOTES)}]] #${words[i % words.length]}\n`;
    while (body.length < 2048) body += `${words[Math.floor(random() * words.length)]} `;
    fs.writeFileSync(path.join(vault, `folder-${i % FOLDERS}`, `Note ${i}.md`), body);
  }
  return vault;
}

function timeRun(command, args, input) {
  const start = process.hrtime.bigint();
  const result = spawnSync(command, args, { input, stdio: ['pipe', 'ignore', 'inherit'] });
  const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.status !== 0) throw new Error(`${command} exited with ${result.status}`);
  return elapsed;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const vault = makeVault();
const request = JSON.stringify({ id: 1, command: 'list_notes', args: { vault } }) + '\n';
timeRun(floor, [vault]); // warm the page cache for both
const listTimes = [];
const floorTimes = [];
for (let i = 0; i < RUNS; i++) {
  listTimes.push(timeRun(headless, [], request));
  floorTimes.push(timeRun(floor, [vault]));
}
const list = median(listTimes);
const base = median(floorTimes);
console.log(`list_notes (headless, ${NOTES} notes): ${list.toFixed(1)} ms median of ${RUNS}`);
console.log(`floor (read every file):        ${base.toFixed(1)} ms median of ${RUNS}`);
console.log(`ratio list_notes / floor: ${(list / base).toFixed(2)}x`);
// Both sides share the machine with whatever else runs: note how busy it was.
console.log(`load average: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
fs.rmSync(vault, { recursive: true, force: true });
