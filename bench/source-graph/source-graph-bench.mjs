#!/usr/bin/env node
// Times the function stage of the source graph (extraction + buildSourceGraph over records with
// contents, as the source index worker runs it) against universal-ctags over the same files in
// the same run, and prints the ratio (goal: at most 1.0x ctags).
//
// Usage: node bench/source-graph/source-graph-bench.mjs [--files 20000] [--runs 5] [--root DIR]
//   without --root, a seeded repository of --files files is written to a temporary folder and
//   `ctags -R` walks it; with --root, the content-eligible files of DIR are used and ctags reads
//   the same list (`-L`). ctags writes its tags to /dev/null.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { parseOptions } from '../lib/options.mjs';
import { median } from '../lib/statistics.mjs';
import { loadGraphCore } from '../lib/typescript.mjs';
import { writeCorpus } from './corpus.mjs';

const options = parseOptions(process.argv.slice(2), { files: 20000, runs: 5, root: '' });

// What the native walker prunes and which files it reads, so the records match the app's.
const PRUNED = new Set(['.git', '.velloran', 'node_modules', 'venv', '.venv', '__pycache__', 'dist', 'build', 'target', '.output', 'artifacts', 'coverage', '.cache', '.next', '.expo', '.vite', '.vercel', '.tanstack', 'screenshots']);
const ELIGIBLE = new Set(['c', 'h', 'ts', 'js', 'py', 'rs', 'md', 'tsx', 'jsx', 'cpp', 'hpp', 'ino', 'json', 'html']);
const CONTENT_LIMIT = 204_800;
const TIME = '/usr/bin/time';

const ctags = findCtags();
const work = mkdtempSync(join(tmpdir(), 'velloran-source-bench-'));
try {
  const generated = options.root === '';
  const root = generated ? join(work, 'repo') : options.root;
  if (generated) {
    const started = performance.now();
    writeCorpus(root, options.files);
    console.log(`generated ${options.files} files in ${((performance.now() - started) / 1000).toFixed(1)} s`);
  }
  const readStarted = performance.now();
  const records = readRecords(root);
  const readMs = performance.now() - readStarted;
  const withContent = records.filter((record) => record.content !== null);
  const bytes = withContent.reduce((sum, record) => sum + record.content.length, 0);
  console.log(
    `source root: ${root}\n  ${records.length} files, ${withContent.length} with contents ` +
      `(${(bytes / 1e6).toFixed(1)} M characters); reading them took ${readMs.toFixed(0)} ms (not counted)`,
  );

  const { buildSourceGraph, countSymbolNodes } = await loadGraphCore();
  const graph = buildSourceGraph(records, root, []);
  console.log(`  graph: ${graph.nodes.length} nodes (${countSymbolNodes(graph)} symbols), ${graph.edges.length} edges`);

  const listFile = join(work, 'files.txt');
  writeFileSync(listFile, withContent.map((record) => join(root, record.path)).join('\n') + '\n');
  // ctags writes its tags to standard output, which goes to /dev/null (ctags cannot rewrite
  // /dev/null itself when it sorts a file list).
  const ctagsArgs = generated ? ['-R', '-f', '-', root] : ['-f', '-', '-L', listFile];
  console.log(`  ctags: ${countTags(ctags, ctagsArgs)} tags`);

  // Runs alternate so that both sides see the same load on a shared machine.
  const ours = [];
  const theirs = [];
  for (let run = 0; run < options.runs; run += 1) {
    theirs.push(timeCommand(ctags, ctagsArgs));
    ours.push(timeCall(() => buildSourceGraph(records, root, [])));
  }
  const oursWall = median(ours.map((time) => time.wall));
  const ctagsWall = median(theirs.map((time) => time.wall));
  console.log(`\nmedian of ${options.runs} runs, wall clock (CPU time where known)`);
  console.log(`  function stage (extraction + buildSourceGraph): ${oursWall.toFixed(0)} ms (${median(ours.map((time) => time.cpu)).toFixed(0)} ms CPU)`);
  const ctagsCpu = theirs.every((time) => time.cpu !== null) ? ` (${median(theirs.map((time) => time.cpu)).toFixed(0)} ms CPU)` : '';
  console.log(`  ctags ${ctagsArgs.join(' ')} > /dev/null: ${ctagsWall.toFixed(0)} ms${ctagsCpu}`);
  console.log(`  ratio: ${(oursWall / ctagsWall).toFixed(2)}x ctags (goal: at most 1.00x)`);
  if (ctagsCpu) {
    const cpuRatio = median(ours.map((time) => time.cpu)) / median(theirs.map((time) => time.cpu));
    console.log(`  CPU time ratio: ${cpuRatio.toFixed(2)}x ctags`);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}

/** The file records of a walk with contents, in the walker's order (lower-cased path). */
function readRecords(root) {
  const records = [];
  const visit = (directory, prefix) => {
    for (const entry of readdirSync(directory, { withFileTypes: true })) {
      const relative = prefix === '' ? entry.name : `${prefix}/${entry.name}`;
      if (entry.isDirectory()) {
        if (!PRUNED.has(entry.name)) visit(join(directory, entry.name), relative);
      } else if (entry.isFile()) {
        records.push(fileRecord(join(directory, entry.name), relative, entry.name));
      }
    }
  };
  visit(root, '');
  return records.sort((a, b) => (a.path.toLowerCase() < b.path.toLowerCase() ? -1 : a.path.toLowerCase() > b.path.toLowerCase() ? 1 : 0));
}

function fileRecord(absolute, path, name) {
  const stats = statSync(absolute);
  const dot = name.lastIndexOf('.');
  const written = dot > 0 ? name.slice(dot + 1) : null;
  const eligible = name === 'package.json' || name === 'AGENTS.md' || (written !== null && ELIGIBLE.has(written));
  let content = null;
  if (eligible && stats.size <= CONTENT_LIMIT) {
    try {
      content = new TextDecoder('utf-8', { fatal: true }).decode(readFileSync(absolute));
    } catch {
      content = null;
    }
  }
  return { path, extension: written === null ? null : written.toLowerCase(), sizeBytes: stats.size, modifiedMs: Math.trunc(stats.mtimeMs), content };
}

function findCtags() {
  const found = spawnSync('ctags', ['--version'], { encoding: 'utf8' });
  if (found.status !== 0 || !/Universal Ctags/.test(found.stdout)) {
    console.error('universal-ctags is needed (Debian package universal-ctags)');
    process.exit(2);
  }
  return 'ctags';
}

function countTags(command, args) {
  const output = execFileSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 30 });
  return output.split('\n').filter((line) => line !== '' && !line.startsWith('!_TAG_')).length;
}

/** Wall time of a command, and its CPU time when /usr/bin/time can report it. */
function timeCommand(command, args) {
  const timed = existsSync(TIME) ? [TIME, ['-f', '%U %S', command, ...args]] : [command, args];
  const started = performance.now();
  const result = spawnSync(timed[0], timed[1], { stdio: ['ignore', 'ignore', 'pipe'], encoding: 'utf8' });
  const wall = performance.now() - started;
  if (result.status !== 0) throw new Error(`${command} failed with status ${result.status}: ${result.stderr}`);
  const cpu = timed[0] === TIME ? result.stderr.trim().split('\n').pop().split(' ').reduce((sum, part) => sum + Number(part) * 1000, 0) : null;
  return { wall, cpu };
}

/** Wall and CPU time of a call in this process (CPU time of all its threads, the collector's included). */
function timeCall(call) {
  const started = performance.now();
  const cpuBefore = process.cpuUsage();
  const result = call();
  const cpuUsed = process.cpuUsage(cpuBefore);
  const wall = performance.now() - started;
  if (result.nodes.length === 0) throw new Error('empty graph');
  return { wall, cpu: (cpuUsed.user + cpuUsed.system) / 1000 };
}
