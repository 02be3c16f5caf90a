// formatCode: Prettier in a module worker when the page can start one, in place otherwise
// (tests under Node). Any failure, the worker's included, gives back the code unchanged.

import type { CodeLanguage } from './codeLanguages';
import type { FormatAnswer, FormatRequest } from './formatCodeProtocol';

interface Waiting {
  code: string;
  resolve: (code: string) => void;
}

/** The parts of a worker the formatter uses. */
export interface FormatWorkerHandle {
  postMessage(message: FormatRequest): void;
  terminate(): void;
  onmessage: ((event: { data: FormatAnswer }) => void) | null;
  onerror: ((event: unknown) => void) | null;
}

function startModuleWorker(): FormatWorkerHandle {
  return new Worker(new URL('./formatCode.worker.ts', import.meta.url), { type: 'module' }) as unknown as FormatWorkerHandle;
}

/** One formatting worker, started on first use and kept for the window's lifetime. */
export class CodeFormatter {
  private worker: FormatWorkerHandle | null = null;
  private nextId = 1;
  private readonly waiting = new Map<number, Waiting>();

  constructor(private readonly startWorker: (() => FormatWorkerHandle) | null) {}

  format(code: string, language: CodeLanguage): Promise<string> {
    if (language === 'text' || language === 'markdown') return Promise.resolve(code);
    if (!this.startWorker) return import('./prettierFormat').then(({ formatWithPrettier }) => formatWithPrettier(code, language));
    const worker = this.ensureWorker();
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.waiting.set(id, { code, resolve });
      worker.postMessage({ id, code, language });
    });
  }

  /** Stops the worker; waiting requests get their code back unchanged. */
  stop(): void {
    this.worker?.terminate();
    this.worker = null;
    for (const { code, resolve } of this.waiting.values()) resolve(code);
    this.waiting.clear();
  }

  private ensureWorker(): FormatWorkerHandle {
    if (this.worker) return this.worker;
    const worker = this.startWorker!();
    worker.onmessage = ({ data }) => {
      const request = this.waiting.get(data.id);
      this.waiting.delete(data.id);
      request?.resolve(data.code);
    };
    // A worker that fails is dropped; the next format starts a fresh one.
    worker.onerror = () => this.stop();
    this.worker = worker;
    return worker;
  }
}

const shared = new CodeFormatter(typeof Worker === 'function' ? startModuleWorker : null);

/** The code formatted for its language (unchanged for text, Markdown and on any error). */
export function formatCode(code: string, language: CodeLanguage): Promise<string> {
  return shared.format(code, language);
}
