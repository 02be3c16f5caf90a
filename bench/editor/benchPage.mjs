// The bench page (bench/editor/page): the preview pipeline and the Markdown editor on their own,
// built with Vite into a fresh temporary folder.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const uiDir = path.resolve(here, '../../ui');

/** Builds the page; `minify: false` keeps the function names for a CPU profile. The folder's path. */
export async function buildBenchPage({ minify = true } = {}) {
  const { build } = await import(pathToFileURL(path.join(uiDir, 'node_modules/vite/dist/node/index.js')).href);
  const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-editor-bench-'));
  await build({
    root: path.join(here, 'page'),
    configFile: false,
    logLevel: 'warn',
    base: '/',
    esbuild: { jsx: 'automatic' },
    resolve: { alias: { marked: path.join(uiDir, 'node_modules/marked/lib/marked.esm.js') } },
    build: { outDir, emptyOutDir: true, target: 'es2022', minify, chunkSizeWarningLimit: 8192 },
  });
  return outDir;
}

/**
 * The editor laid over the app (page/overlayEditor.ts) as one classic script's text, to run in
 * the app's page through WebDriver: it defines `mountOverlayEditor()`.
 */
export async function buildOverlayScript() {
  const { build } = await import(pathToFileURL(path.join(uiDir, 'node_modules/vite/dist/node/index.js')).href);
  const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-editor-overlay-'));
  try {
    await build({
      configFile: false,
      logLevel: 'warn',
      define: { 'process.env.NODE_ENV': '"production"' },
      build: {
        outDir,
        emptyOutDir: true,
        target: 'es2022',
        lib: { entry: path.join(here, 'page', 'overlayEditor.ts'), formats: ['iife'], name: 'benchOverlayEditor', fileName: () => 'overlay.js' },
      },
    });
    return fs.readFileSync(path.join(outDir, 'overlay.js'), 'utf8');
  } finally {
    fs.rmSync(outDir, { recursive: true, force: true });
  }
}
