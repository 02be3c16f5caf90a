// Loads the UI's TypeScript modules into a Node benchmark.
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const uiDir = fileURLToPath(new URL('../../ui/', import.meta.url));

/**
 * Bundles a TypeScript entry (a path inside ui/) with the esbuild that the UI's toolchain ships,
 * imports the bundle and removes it.
 */
export async function importTypeScript(entry) {
  const { build } = createRequire(join(uiDir, 'package.json'))('esbuild');
  const folder = mkdtempSync(join(tmpdir(), 'velloran-bench-'));
  const outfile = join(folder, 'bundle.mjs');
  try {
    await build({
      entryPoints: [join(uiDir, entry)],
      bundle: true,
      format: 'esm',
      platform: 'node',
      target: 'node18',
      outfile,
      logLevel: 'warning',
    });
    return await import(pathToFileURL(outfile).href);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** The knowledge graph's pure functions (ui/src/graph). */
export function loadGraphCore() {
  return importTypeScript('src/graph/index.ts');
}
