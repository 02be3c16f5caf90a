// Memory of the running app from /proc: the native process and the web processes it started.

import fs from 'node:fs';

function childrenOf(pid) {
  const children = [];
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    const listed = fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim();
    if (listed) children.push(...listed.split(/\s+/).map(Number));
  }
  return children;
}

function commandOf(pid) {
  return fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
}

function kilobytes(file, field) {
  const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(fs.readFileSync(file, 'utf8'));
  return match ? Number(match[1]) : 0;
}

/** The app's native process among the processes below `rootPid` (the WebDriver server). */
export function findAppPid(rootPid, command = 'velloran') {
  const queue = [rootPid];
  while (queue.length > 0) {
    const pid = queue.shift();
    if (pid !== rootPid && commandOf(pid) === command) return pid;
    queue.push(...childrenOf(pid));
  }
  throw new Error(`no ${command} process below ${rootPid}`);
}

/** The process and every process below it. */
export function processTree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i += 1) all.push(...childrenOf(all[i]));
  return all;
}

/** Resident set size of one process, in MB. */
export function rssMb(pid) {
  return kilobytes(`/proc/${pid}/status`, 'VmRSS') / 1024;
}

/** Proportional set size of one process, in MB. */
export function pssMb(pid) {
  return kilobytes(`/proc/${pid}/smaps_rollup`, 'Pss') / 1024;
}

/** The summed PSS of the process and every process below it, in MB. */
export function treePssMb(pid) {
  return processTree(pid).reduce((sum, each) => sum + pssMb(each), 0);
}

/** Memory only this process maps (private clean and dirty pages), in MB: unlike PSS, it does not move when other programs share the same libraries. */
export function privateMb(pid) {
  const rollup = `/proc/${pid}/smaps_rollup`;
  return (kilobytes(rollup, 'Private_Clean') + kilobytes(rollup, 'Private_Dirty')) / 1024;
}

/** The summed private memory of the process and every process below it, in MB. */
export function treePrivateMb(pid) {
  return processTree(pid).reduce((sum, each) => sum + privateMb(each), 0);
}
