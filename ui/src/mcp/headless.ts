// Walks the source root through the app's own runner, `velloran-headless`, so the server maps a
// repository exactly as the app does (ignore rules, file records, git status).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import type { SourceIndexRecord } from '../graph';
import { ToolError } from './errors';

/** The runner: $VELLORAN_HEADLESS, else beside the script, else in the folder above it. */
export function findHeadless(scriptPath: string, env: NodeJS.ProcessEnv): string | null {
  if (env.VELLORAN_HEADLESS) return env.VELLORAN_HEADLESS;
  const folder = path.dirname(scriptPath);
  for (const candidate of [path.join(folder, 'velloran-headless'), path.join(folder, '..', 'velloran-headless')]) {
    try {
      if (fs.statSync(candidate).isFile()) return candidate;
    } catch {
      // Not there; try the next place.
    }
  }
  return null;
}

/** One `index_source_root` call in a runner started for it; the runner ends with its input. */
export function indexSourceRoot(
  runner: string,
  args: { root: string; includeContent: boolean; ignoreGitignore: boolean },
): Promise<SourceIndexRecord> {
  return new Promise((resolve, reject) => {
    const child = spawn(runner, [], { stdio: ['pipe', 'pipe', 'ignore'] });
    const chunks: Buffer[] = [];
    child.stdout.on('data', (chunk: Buffer) => chunks.push(chunk));
    child.on('error', (error) => reject(new ToolError(`cannot start velloran-headless: ${error.message}`)));
    child.on('close', () => {
      const line = Buffer.concat(chunks).toString('utf8').split('\n').find((text) => text.startsWith('{'));
      if (!line) return reject(new ToolError('velloran-headless gave no answer'));
      const answer = JSON.parse(line) as { ok: boolean; result?: SourceIndexRecord; error?: string };
      if (answer.ok && answer.result) resolve(answer.result);
      else reject(new ToolError(`source root walk failed: ${answer.error ?? 'no result'}`));
    });
    child.stdin.end(`${JSON.stringify({ id: 1, command: 'index_source_root', args })}\n`);
  });
}
