// A client for the real velloran-headless binary: sends JSON-line requests,
// pairs answers with their ids and collects event lines.

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

/** The runner binary: $VELLORAN_HEADLESS, else build/velloran-headless. */
export function headlessBinary() {
  return process.env.VELLORAN_HEADLESS || path.join(repoRoot, 'build', 'velloran-headless');
}

export class HeadlessClient {
  constructor({ env = {}, binary = headlessBinary() } = {}) {
    this.child = spawn(binary, [], { env: { ...process.env, ...env }, stdio: ['pipe', 'pipe', 'inherit'] });
    this.nextId = 1;
    this.pending = new Map();
    this.events = [];
    this.eventWaiters = [];
    this.lines = [];
    this.exited = new Promise((resolve) => this.child.on('exit', (code) => resolve(code)));
    createInterface({ input: this.child.stdout }).on('line', (line) => this.#onLine(line));
  }

  #onLine(line) {
    this.lines.push(line);
    const message = JSON.parse(line);
    if ('event' in message) {
      this.events.push(message);
      for (const waiter of this.eventWaiters.splice(0)) waiter(message);
      return;
    }
    const resolve = this.pending.get(message.id);
    this.pending.delete(message.id);
    resolve?.(message);
  }

  /** Sends one request; resolves with the whole answer object ({id, ok, result|error}). */
  request(command, args, window) {
    const id = this.nextId++;
    const request = { id, command };
    if (args !== undefined) request.args = args;
    if (window !== undefined) request.window = window;
    return this.send(request, id);
  }

  /** Sends a raw line (for malformed-request tests) and awaits the answer with `id`. */
  send(request, id) {
    const answer = new Promise((resolve) => this.pending.set(id, resolve));
    this.child.stdin.write((typeof request === 'string' ? request : JSON.stringify(request)) + '\n');
    return answer;
  }

  /** Like request, but resolves with the result and rejects with the bare error string. */
  async invoke(command, args, window) {
    const answer = await this.request(command, args, window);
    if (!answer.ok) throw answer.error;
    return answer.result;
  }

  /** Resolves with the next event line, or null after `timeoutMs`. */
  nextEvent(timeoutMs) {
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        this.eventWaiters = this.eventWaiters.filter((w) => w !== done);
        resolve(null);
      }, timeoutMs);
      const done = (event) => {
        clearTimeout(timer);
        resolve(event);
      };
      this.eventWaiters.push(done);
    });
  }

  /** Closes standard input and resolves with the exit status. */
  async close() {
    this.child.stdin.end();
    return this.exited;
  }
}
