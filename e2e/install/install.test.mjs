// The installed app: `cmake --install` into a temporary prefix gives working programs, a valid
// desktop entry and AppStream metadata, and the MCP launch paths of the install; the Debian
// package holds the same files under /usr. Runs under Xvfb (the app is started once).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { HeadlessClient } from '../lib/headless.mjs';
import { buildDir, installIntoTemporaryPrefix, installedFiles } from '../lib/install.mjs';
import { AppSession } from '../lib/webdriver.mjs';

let prefix;
// The launch paths are searched from the real executable, whatever overrides the caller has.
for (const name of ['VELLORAN_MCP_SCRIPT', 'VELLORAN_NODE_COMMAND', 'NODE_REPL_NODE_PATH']) delete process.env[name];

before(() => {
  prefix = installIntoTemporaryPrefix();
});

after(() => {
  if (prefix) fs.rmSync(prefix, { recursive: true, force: true });
});

test('the install holds the programs, the MCP script, the desktop files and the manual page', () => {
  for (const file of installedFiles) assert.ok(fs.existsSync(path.join(prefix, file)), `missing ${file}`);
  for (const program of ['velloran', 'velloran-headless']) {
    assert.equal(fs.readlinkSync(path.join(prefix, 'bin', program)), `../lib/velloran/${program}`);
  }
  const png = fs.readFileSync(path.join(prefix, 'share/icons/hicolor/48x48/apps/com.harlo.velloran.png'));
  assert.equal(png.readUInt32BE(16), 48, 'the 48x48 icon is 48 pixels wide');
});

test('the desktop entry and the AppStream metadata validate', () => {
  execFileSync('desktop-file-validate', [path.join(prefix, 'share/applications/com.harlo.velloran.desktop')]);
  execFileSync('appstreamcli', ['validate', '--no-net', path.join(prefix, 'share/metainfo/com.harlo.velloran.metainfo.xml')]);
});

test('the installed runner names the installed MCP script and lib/velloran as the project folder', async () => {
  const installed = new HeadlessClient({ binary: path.join(prefix, 'bin/velloran-headless') });
  const paths = await installed.invoke('resolve_mcp_paths');
  assert.deepEqual(paths, {
    scriptPath: path.join(prefix, 'lib/velloran/scripts/velloran-mcp.mjs'),
    projectDir: path.join(prefix, 'lib/velloran'),
    nodeCommand: 'node',
  });
  assert.equal(await installed.close(), 0);
});

test('the installed app starts and its page reaches the core', async () => {
  const dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-install-data-'));
  process.env.VELLORAN_APP = path.join(prefix, 'bin/velloran');
  const session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome } });
  try {
    await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 30000);
    const answer = await session.invoke('resolve_mcp_paths');
    assert.equal(answer.ok, true);
    assert.equal(answer.result.projectDir, path.join(prefix, 'lib/velloran'));
  } finally {
    await session.stop();
    fs.rmSync(dataHome, { recursive: true, force: true });
  }
});

test('the Debian package holds the same files under /usr and recommends Node.js', () => {
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-package-'));
  try {
    execFileSync('cpack', ['--config', path.join(buildDir(), 'CPackConfig.cmake'), '-B', out], {
      cwd: buildDir(),
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    const [deb] = fs.readdirSync(out).filter((name) => name.endsWith('.deb'));
    assert.ok(deb, 'cpack made no .deb');
    const listing = execFileSync('dpkg-deb', ['-c', path.join(out, deb)], { encoding: 'utf8' });
    const listed = new Set(listing.split('\n').filter(Boolean).map((line) => line.split(/\s+/)[5]));
    for (const file of installedFiles) assert.ok(listed.has(`./usr/${file}`), `the package lacks /usr/${file}`);
    const field = (name) => execFileSync('dpkg-deb', ['-f', path.join(out, deb), name], { encoding: 'utf8' }).trim();
    assert.equal(field('Recommends'), 'nodejs');
    assert.match(field('Depends'), /libwebkit2gtk-4\.1-0/);
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
});
