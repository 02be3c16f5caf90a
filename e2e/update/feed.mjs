// A release feed on a loopback server for update tests: a manifest, an archive and its minisign
// signature (key pairs made with Debian's minisign), served to copies of one real install whose
// release.json points at the server.

import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { installIntoTemporaryPrefix } from '../lib/install.mjs';

export class LoopbackFeed {
  /** Installs the build once, starts the server and makes the release key and a stranger's key. */
  static async start() {
    const feed = new LoopbackFeed();
    feed.work = fs.realpathSync(fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-update-')));
    feed.pristine = installIntoTemporaryPrefix('velloran-update-install-', { strip: true });
    feed.routes = new Map(); // url path -> handler(request, response)
    feed.server = http.createServer((request, response) => {
      const handler = feed.routes.get(new URL(request.url, feed.base).pathname);
      if (handler) handler(request, response);
      else {
        response.writeHead(404, { 'Content-Length': 0 });
        response.end();
      }
    });
    await new Promise((resolve) => feed.server.listen(0, '127.0.0.1', resolve));
    feed.base = `http://127.0.0.1:${feed.server.address().port}`;
    feed.key = feed.makeKeyPair('release');
    feed.otherKey = feed.makeKeyPair('other');
    return feed;
  }

  async stop() {
    this.server?.closeAllConnections();
    await new Promise((resolve) => (this.server ? this.server.close(resolve) : resolve()));
    for (const folder of [this.work, this.pristine]) if (folder) fs.rmSync(folder, { recursive: true, force: true });
  }

  makeKeyPair(name) {
    const pub = path.join(this.work, `${name}.pub`);
    const secret = path.join(this.work, `${name}.key`);
    execFileSync('minisign', ['-G', '-W', '-p', pub, '-s', secret], { stdio: 'ignore' });
    return { secret, publicKey: fs.readFileSync(pub, 'utf8').split('\n')[1] };
  }

  sign(bytes, { secret } = this.key) {
    const file = path.join(this.work, `signed-${crypto.randomUUID()}`);
    fs.writeFileSync(file, bytes);
    execFileSync('minisign', ['-S', '-s', secret, '-m', file], { stdio: 'ignore' });
    return fs.readFileSync(`${file}.minisig`);
  }

  releaseJson(version, publicKey = this.key.publicKey) {
    return JSON.stringify({ version, manifest: `${this.base}/manifest.json`, publicKey });
  }

  /** A release archive of the installed tree, relabelled as `version`. */
  releaseArchive(version) {
    const tree = fs.mkdtempSync(path.join(this.work, 'tree-'));
    fs.cpSync(path.join(this.pristine, 'lib/velloran'), tree, { recursive: true, verbatimSymlinks: true });
    fs.writeFileSync(path.join(tree, 'release.json'), this.releaseJson(version));
    const archive = path.join(this.work, `release-${crypto.randomUUID()}.tar.gz`);
    execFileSync('tar', ['-czf', archive, '-C', tree, '.']);
    return fs.readFileSync(archive);
  }

  serve(pathname, body, { status = 200 } = {}) {
    this.routes.set(pathname, (request, response) => {
      response.writeHead(status, { 'Content-Length': Buffer.byteLength(body) });
      response.end(body);
    });
  }

  /** Serves a manifest for `version`, the archive and (unless left out) its signature. */
  publish({ version = '0.4.0', archive, signature, manifest } = {}) {
    const notes = `What is new in ${version}`;
    this.serve('/manifest.json', manifest ?? JSON.stringify({ version, url: `${this.base}/velloran.tar.gz`, notes }));
    if (archive) this.serve('/velloran.tar.gz', archive);
    if (signature) this.serve('/velloran.tar.gz.minisig', signature);
  }

  /** A copy of the pristine install at version 0.3.0 whose feed is this server. */
  freshInstall() {
    const prefix = fs.mkdtempSync(path.join(this.work, 'prefix-'));
    fs.cpSync(this.pristine, prefix, { recursive: true, verbatimSymlinks: true });
    fs.writeFileSync(path.join(prefix, 'lib/velloran/release.json'), this.releaseJson('0.3.0'));
    return prefix;
  }
}

/** Every entry of the tree: its kind, mode and bytes (or link target). */
export function snapshot(folder) {
  const entries = {};
  const walk = (relative) => {
    for (const name of fs.readdirSync(path.join(folder, relative)).sort()) {
      const entry = path.join(relative, name);
      const full = path.join(folder, entry);
      const info = fs.lstatSync(full);
      if (info.isSymbolicLink()) entries[entry] = `link ${fs.readlinkSync(full)}`;
      else if (info.isDirectory()) {
        entries[entry] = `dir ${info.mode}`;
        walk(entry);
      } else entries[entry] = `file ${info.mode} ${crypto.createHash('sha256').update(fs.readFileSync(full)).digest('hex')}`;
    }
  };
  walk('');
  return entries;
}

/** The attempts an install left beside the installed tree (none once it has finished). */
export function stagingFolders(prefix) {
  return fs.readdirSync(path.join(prefix, 'lib')).filter((name) => name.startsWith('.velloran-update-'));
}
