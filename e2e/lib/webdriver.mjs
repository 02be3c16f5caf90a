// A small W3C WebDriver client for the real app: WebKitWebDriver (Debian's
// webkit2gtk-driver) launches build/velloran with --automation and drives its
// windows.

import { spawn } from 'node:child_process';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export function appBinary() {
  return process.env.VELLORAN_APP || path.join(repoRoot, 'build', 'velloran');
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

async function waitForDriver(base, deadline) {
  while (Date.now() < deadline) {
    try {
      const response = await fetch(`${base}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('WebKitWebDriver did not start');
}

/**
 * In-page source of a function that turns a bridge reply into the command's answer: the core
 * hands an answer of half a megabyte or more over as a one-time gzip download, as the app's `invoke` does.
 */
export const FOLLOW_LARGE_ANSWER = `(reply) => {
  const token = reply && typeof reply === 'object' && Object.keys(reply).length === 1 ? reply.velloranLargeAnswer : undefined;
  if (typeof token !== 'string') return reply;
  return fetch('/.answers/' + token).then((response) => new Response(response.body.pipeThrough(new DecompressionStream('gzip'))).json());
}`;

export class AppSession {
  static async start({ env = {} } = {}) {
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env: { ...process.env, ...env },
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    const base = `http://127.0.0.1:${port}`;
    await waitForDriver(base, Date.now() + 15000);
    const session = new AppSession(base, driver);
    const created = await session.#send('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: 'Velloran',
          'webkitgtk:browserOptions': { binary: appBinary(), args: ['--automation'] },
        },
      },
    });
    session.id = created.sessionId;
    return session;
  }

  constructor(base, driver) {
    this.base = base;
    this.driver = driver;
  }

  async #send(method, route, body) {
    const response = await fetch(`${this.base}${route}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const data = await response.json();
    if (!response.ok) throw new Error(`${method} ${route}: ${JSON.stringify(data.value)}`);
    return data.value;
  }

  command(method, route, body) {
    return this.#send(method, `/session/${this.id}${route}`, body);
  }

  /** Runs an async script in the current window: `done` is the last argument. */
  executeAsync(script, args = []) {
    return this.command('POST', '/execute/async', { script, args });
  }

  execute(script, args = []) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  /** Calls a core command through the page's own bridge, fetching an answer the core hands over as a download. */
  invoke(command, args) {
    return this.executeAsync(
      `const [command, args, done] = arguments;
       const message = args === null ? { cmd: command } : { cmd: command, args };
       window.webkit.messageHandlers.velloran.postMessage(message).then(${FOLLOW_LARGE_ANSWER})
         .then((result) => done({ ok: true, result }), (error) => done({ ok: false, error: error.message }));`,
      [command, args ?? null],
    );
  }

  /** The bridge's own reply to a core command, as the page receives it. */
  reply(command, args) {
    return this.executeAsync(
      `const [command, args, done] = arguments;
       window.webkit.messageHandlers.velloran.postMessage({ cmd: command, args }).then(done, (error) => done({ error: error.message }));`,
      [command, args],
    );
  }

  /** Waits until `predicate` (a script returning a boolean) holds, asking every `intervalMs`. */
  async waitFor(predicate, timeoutMs = 10000, intervalMs = 100) {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      if (await this.execute(predicate).catch(() => false)) return;
      await new Promise((r) => setTimeout(r, intervalMs));
    }
    throw new Error(`timed out waiting for: ${predicate}`);
  }

  windowHandles() {
    return this.command('GET', '/window/handles');
  }

  switchTo(handle) {
    return this.command('POST', '/window', { handle });
  }

  newWindow() {
    return this.command('POST', '/window/new', { type: 'window' });
  }

  closeWindow() {
    return this.command('DELETE', '/window');
  }

  screenshot() {
    return this.command('GET', '/screenshot');
  }

  async stop() {
    try {
      if (this.id) await this.#send('DELETE', `/session/${this.id}`);
    } finally {
      this.driver.kill();
    }
  }
}
