// Browser-mode harness: serves the built UI on loopback and opens it in
// Debian's Chromium through playwright-core.

import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const requireFromUi = createRequire(path.join(repoRoot, 'ui', 'package.json'));
const { chromium } = requireFromUi('playwright-core');

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.png': 'image/png',
};

/** The built UI bundle: $VELLORAN_UI_DIST, else build/ui-dist. */
export function uiDist() {
  return process.env.VELLORAN_UI_DIST || path.join(repoRoot, 'build', 'ui-dist');
}

/** Serves a folder on 127.0.0.1; resolves with { url, close }. */
export function serveFolder(root = uiDist()) {
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, pathname === '/' ? 'index.html' : pathname);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

/** Launches headless Chromium with flags that keep it off the network; `extraArgs` adds flags. */
export function launchChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...extraArgs,
    ],
  });
}

/**
 * For a node:test file: serves the built UI and launches Chromium before the file's tests and
 * closes both after them. The answer's `url` and `browser` are set once the tests run.
 */
export function servedUiInChromium(extraArgs = []) {
  const session = { url: '', browser: null };
  let server;
  before(async () => {
    server = await serveFolder();
    session.url = server.url;
    session.browser = await launchChromium(extraArgs);
  });
  after(async () => {
    await session.browser?.close();
    await server?.close();
  });
  return session;
}

/**
 * A fresh browser profile on the served UI whose web storage holds `notes` with `active` open
 * in `mode` and the setup done; resolves once the editor or the preview shows.
 */
export async function openUiWithNotes(session, { notes, active, mode = 'edit' }) {
  const context = await session.browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(session.url);
  await page.evaluate(
    ({ notes, active, mode }) => {
      localStorage.clear();
      localStorage.setItem('velloran.notes', JSON.stringify(notes));
      localStorage.setItem('velloran.activeNote', active);
      localStorage.setItem('velloran.uiPrefs', JSON.stringify({ editorMode: mode }));
      localStorage.setItem('velloran.setupCompleted', '1');
    },
    { notes, active, mode },
  );
  await page.reload();
  await page.waitForSelector(mode === 'edit' ? '.editorHost .cm-editor' : 'article.preview');
  return { page, context, errors, close: () => context.close() };
}
