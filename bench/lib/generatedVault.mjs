// A seeded vault for the real-app benchmarks: notes of about 1.5 KB in two levels of folders,
// each linking to two others and carrying a tag, so listing, search and the graph all have work.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const TOPICS = ['design', 'research', 'meetings', 'journal', 'projects', 'reading', 'ops', 'people'];
const NOTES_PER_FOLDER = 400;

/** Writes `count` notes ("Entry 0" … ) into a new temporary folder; its path. */
export function writeGeneratedVault(count, prefix = 'velloran-bench-vault-') {
  const vault = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  let state = 11;
  const next = (n) => ((state = (state * 48271) % 2147483647) % n);
  for (let i = 0; i < count; i += 1) {
    const folder = path.join(vault, TOPICS[i % TOPICS.length], `batch ${Math.floor(i / NOTES_PER_FOLDER)}`);
    fs.mkdirSync(folder, { recursive: true });
    const lines = [`# Entry ${i}`, '', `Related: [[Entry ${next(count)}]], [[Entry ${next(count)}]] #${TOPICS[next(TOPICS.length)]}`, ''];
    while (lines.join('\n').length < 1500) lines.push(`- point ${next(1000)} about ${TOPICS[next(TOPICS.length)]} and the plan`);
    fs.writeFileSync(path.join(folder, `Entry ${i}.md`), `${lines.join('\n')}\n`);
  }
  return vault;
}

/** The number of folders `writeGeneratedVault(count)` makes below the topics. */
export function generatedFolderCount(count) {
  return TOPICS.length * Math.ceil(count / NOTES_PER_FOLDER / TOPICS.length);
}

/** A fresh per-user data folder whose saved app state reopens `vault` at launch. */
export function dataHomeOpening(vault, prefix = 'velloran-bench-data-') {
  const dataHome = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  fs.mkdirSync(path.join(dataHome, 'com.harlo.velloran'), { recursive: true });
  fs.writeFileSync(path.join(dataHome, 'com.harlo.velloran', 'state.json'), JSON.stringify({ vaultPath: vault, theme: null }, null, 2));
  return dataHome;
}

/** The bytes of every note of the vault. */
export function vaultTextBytes(vault) {
  let total = 0;
  for (const entry of fs.readdirSync(vault, { recursive: true, withFileTypes: true })) {
    if (entry.isFile() && entry.name.endsWith('.md')) total += fs.statSync(path.join(entry.parentPath ?? entry.path, entry.name)).size;
  }
  return total;
}
