// vault_git_status through velloran-headless against a lone
// `git status --porcelain=v1` in the same repository: what the extra git
// processes of a status reading cost. The command is timed in a running core,
// as the app calls it; a runner started for each request (its own start-up
// included) is shown beside it. The repository has 20,000 files in 200
// folders, an upstream on a local bare remote, and 100 modified files.
//
//   node bench/git/vault_git_status.mjs [build folder]

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { HeadlessClient } from '../../e2e/lib/headless.mjs';

const build = path.resolve(process.argv[2] ?? 'build');
const headless = path.join(build, 'velloran-headless');
const FILES = 20000;
const FOLDERS = 200;
const CHANGES = 100;
const RUNS = 9;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-bench-git-'));
// Our own git configuration and identity: the user's global settings stay out.
fs.writeFileSync(path.join(scratch, 'gitconfig'), '');
const env = {
  ...process.env,
  HOME: scratch,
  XDG_CONFIG_HOME: path.join(scratch, 'config'),
  GIT_CONFIG_GLOBAL: path.join(scratch, 'gitconfig'),
  GIT_CONFIG_NOSYSTEM: '1',
  GIT_AUTHOR_NAME: 'Bench',
  GIT_AUTHOR_EMAIL: 'bench@example.invalid',
  GIT_COMMITTER_NAME: 'Bench',
  GIT_COMMITTER_EMAIL: 'bench@example.invalid',
};

function git(folder, ...args) {
  const result = spawnSync('git', ['-C', folder, ...args], { env, encoding: 'utf8', maxBuffer: 1 << 26 });
  if (result.status !== 0) throw new Error(`git ${args.join(' ')} failed: ${result.stderr}`);
  return result.stdout;
}

function makeRepository() {
  const repo = path.join(scratch, 'vault');
  fs.mkdirSync(repo);
  git(repo, 'init', '-q', '-b', 'main');
  for (let f = 0; f < FOLDERS; f++) fs.mkdirSync(path.join(repo, `folder-${f}`));
  for (let i = 0; i < FILES; i++) {
    fs.writeFileSync(path.join(repo, `folder-${i % FOLDERS}`, `note-${i}.md`), `# Note ${i}\n\nSome text.\n`);
  }
  git(repo, 'add', '-A');
  git(repo, 'commit', '-q', '-m', 'seed');
  const remote = path.join(scratch, 'remote.git');
  git(scratch, 'clone', '-q', '--bare', repo, remote);
  git(repo, 'remote', 'add', 'origin', remote);
  git(repo, 'fetch', '-q', 'origin');
  git(repo, 'branch', '-q', '--set-upstream-to=origin/main');
  for (let i = 0; i < CHANGES; i++) {
    fs.appendFileSync(path.join(repo, `folder-${i % FOLDERS}`, `note-${i * 7}.md`), 'changed\n');
  }
  return repo;
}

function timed(run) {
  const start = process.hrtime.bigint();
  const result = run();
  return { ms: Number(process.hrtime.bigint() - start) / 1e6, result };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function checked(answer) {
  if (!answer.ok || answer.result.changedCount !== CHANGES) throw new Error(`unexpected answer: ${JSON.stringify(answer)}`);
  return answer.result;
}

/** One request to a runner started for it. */
function oneShotStatus(vault) {
  const request = JSON.stringify({ id: 1, command: 'vault_git_status', args: { vault } }) + '\n';
  const run = spawnSync(headless, [], { input: request, env, encoding: 'utf8', maxBuffer: 1 << 26 });
  if (run.status !== 0) throw new Error(`velloran-headless exited with ${run.status}`);
  return checked(JSON.parse(run.stdout.trim().split('\n').pop()));
}

async function timedAsync(run) {
  const start = process.hrtime.bigint();
  const result = await run();
  return { ms: Number(process.hrtime.bigint() - start) / 1e6, result };
}

const started = timed(makeRepository);
const vault = started.result;
console.log(`repository: ${FILES} files, ${CHANGES} changes (made in ${(started.ms / 1000).toFixed(1)} s)`);

const core = new HeadlessClient({ binary: headless, env });
git(vault, 'status', '--porcelain=v1'); // warm the index and the page cache for all
checked(await core.request('vault_git_status', { vault }));
oneShotStatus(vault);
const statusTimes = [];
const oneShotTimes = [];
const porcelainTimes = [];
for (let i = 0; i < RUNS; i++) {
  statusTimes.push((await timedAsync(async () => checked(await core.request('vault_git_status', { vault })))).ms);
  oneShotTimes.push(timed(() => oneShotStatus(vault)).ms);
  porcelainTimes.push(timed(() => git(vault, 'status', '--porcelain=v1')).ms);
}
await core.close();

const status = median(statusTimes);
const oneShot = median(oneShotTimes);
const porcelain = median(porcelainTimes);
console.log(`vault_git_status in a running core:      ${status.toFixed(1)} ms (median of ${RUNS})`);
console.log(`  a runner started per request:          ${oneShot.toFixed(1)} ms (${(oneShot / porcelain).toFixed(2)}x, start-up included)`);
console.log(`git status --porcelain=v1 alone:         ${porcelain.toFixed(1)} ms (median of ${RUNS})`);
console.log(`ratio: ${(status / porcelain).toFixed(2)}`);

fs.rmSync(scratch, { recursive: true, force: true });
