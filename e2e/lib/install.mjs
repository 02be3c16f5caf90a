// Installs the built project into a fresh temporary prefix with `cmake --install`, as a
// user would, so tests run the installed programs rather than the build tree.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

/** The configured and built build folder: $VELLORAN_BUILD_DIR, else build/. */
export function buildDir() {
  return process.env.VELLORAN_BUILD_DIR || path.join(repoRoot, 'build');
}

/** Installs into a new temporary prefix (its real path) and returns the prefix. */
export function installIntoTemporaryPrefix(name = 'velloran-install-', { strip = false } = {}) {
  const prefix = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), name)));
  const args = ['--install', buildDir(), '--prefix', prefix, ...(strip ? ['--strip'] : [])];
  execFileSync('cmake', args, { stdio: ['ignore', 'ignore', 'inherit'] });
  return prefix;
}

/** The files and links an install holds, relative to its prefix. */
export const installedFiles = [
  'bin/velloran',
  'bin/velloran-headless',
  'lib/velloran/velloran',
  'lib/velloran/velloran-headless',
  'lib/velloran/scripts/velloran-mcp.mjs',
  'lib/velloran/release.json',
  'share/applications/com.harlo.velloran.desktop',
  'share/metainfo/com.harlo.velloran.metainfo.xml',
  'share/icons/hicolor/scalable/apps/com.harlo.velloran.svg',
  ...[16, 24, 32, 48, 64, 128, 256, 512].map((size) => `share/icons/hicolor/${size}x${size}/apps/com.harlo.velloran.png`),
  'share/man/man1/velloran-headless.1',
];
