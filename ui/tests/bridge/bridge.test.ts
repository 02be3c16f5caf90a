import { afterEach, describe, expect, it } from 'vitest';
import { DESKTOP_REQUIRED, invoke, isDesktop, listen } from '../../src/bridge';

type Message = { cmd: string; args?: Record<string, unknown> };

// Installs a fake of what the desktop shell provides: the reply handler and
// the event registry its injected script defines.
function installShell(answer: (message: Message) => Promise<unknown>) {
  const listeners = new Map<string, Set<(e: unknown) => void>>();
  const sent: Message[] = [];
  (globalThis as Record<string, unknown>).window = {
    webkit: { messageHandlers: { velloran: { postMessage: (m: Message) => (sent.push(m), answer(m)) } } },
    __velloranEvents: {
      listen(event: string, handler: (e: unknown) => void) {
        if (!listeners.has(event)) listeners.set(event, new Set());
        listeners.get(event)!.add(handler);
        return () => listeners.get(event)!.delete(handler);
      },
    },
  };
  const dispatch = (event: string, payload: unknown) => listeners.get(event)?.forEach((h) => h({ event, payload }));
  return { sent, dispatch };
}

const realFetch = globalThis.fetch;

afterEach(() => {
  delete (globalThis as Record<string, unknown>).window;
  globalThis.fetch = realFetch;
});

describe('invoke in the desktop app', () => {
  it('sends the command name with its named arguments and resolves with the result', async () => {
    const shell = installShell(async () => [{ path: 'a.md' }]);
    expect(isDesktop()).toBe(true);
    await expect(invoke('list_notes', { vault: '/v' })).resolves.toEqual([{ path: 'a.md' }]);
    expect(shell.sent).toEqual([{ cmd: 'list_notes', args: { vault: '/v' } }]);
  });

  it('sends commands without arguments without an argument object', async () => {
    const shell = installShell(async () => null);
    await invoke('load_app_state');
    expect(shell.sent).toEqual([{ cmd: 'load_app_state' }]);
  });

  it('rejects with the bare error string the core answered', async () => {
    installShell(async () => {
      throw new Error('path escapes the vault');
    });
    await expect(invoke('read_note', { vault: '/v', path: '../x' })).rejects.toBe('path escapes the vault');
  });
});

describe('large answers', () => {
  // The core's reply names a download; the shell serves each answer once.
  function serveAnswers(answers: Record<string, string>) {
    const fetched: string[] = [];
    globalThis.fetch = (async (address: string) => {
      fetched.push(address);
      const token = address.replace('/.answers/', '');
      const body = answers[token];
      delete answers[token];
      if (body === undefined) return new Response('no such answer', { status: 404 });
      return new Response(new Blob([body]).stream().pipeThrough(new CompressionStream('gzip')), { status: 200 });
    }) as typeof fetch;
    return fetched;
  }

  async function gzipped(text: string): Promise<Blob> {
    return new Response(new Blob([text]).stream().pipeThrough(new CompressionStream('gzip'))).blob();
  }

  it('fetches an answer handed over as a download and resolves with its JSON', async () => {
    installShell(async () => ({ velloranLargeAnswer: 'abc123' }));
    const fetched = serveAnswers({ abc123: '[{"path":"a.md","content":"x"}]' });
    await expect(invoke('list_notes', { vault: '/v' })).resolves.toEqual([{ path: 'a.md', content: 'x' }]);
    expect(fetched).toEqual(['/.answers/abc123']);
  });

  it('rejects with a clear error when the answer cannot be fetched', async () => {
    installShell(async () => ({ velloranLargeAnswer: 'gone' }));
    serveAnswers({});
    await expect(invoke('list_notes', { vault: '/v' })).rejects.toBe("could not read the core's answer: no such answer");
  });

  // A body that is not the whole gzip stream of a JSON text: each rejects at once, saying why.
  it.each([
    ['not compressed', async () => new Blob(['[{"path":"a.md"}]'])],
    ['cut short', async () => (await gzipped('[{"path":"a.md","content":"xyz"}]')).slice(0, 12)],
    ['compressed but not JSON', async () => gzipped('[{"path":')],
  ])('rejects with a clear error when the body is %s', async (_case, body) => {
    installShell(async () => ({ velloranLargeAnswer: 'bad' }));
    const served = await body();
    globalThis.fetch = (async () => new Response(served, { status: 200 })) as unknown as typeof fetch;
    const failure = await invoke('list_notes', { vault: '/v' }).then(
      () => 'resolved',
      (error: unknown) => error,
    );
    expect(failure).toMatch(/^could not read the core's answer: \S/);
  });

  it('takes an object that only happens to hold the key among others as the answer itself', async () => {
    installShell(async () => ({ velloranLargeAnswer: 'x', other: 1 }));
    const fetched = serveAnswers({});
    await expect(invoke('load_app_state')).resolves.toEqual({ velloranLargeAnswer: 'x', other: 1 });
    expect(fetched).toEqual([]);
  });
});

describe('events', () => {
  it('delivers core events to listeners until they unsubscribe', () => {
    const shell = installShell(async () => null);
    const seen: unknown[] = [];
    const stop = listen('vault-changed', (e) => seen.push(e.payload));
    shell.dispatch('vault-changed', null);
    stop();
    shell.dispatch('vault-changed', null);
    expect(seen).toEqual([null]);
  });
});

describe('browser mode', () => {
  it('has no core: invoke rejects and listen is inert', async () => {
    expect(isDesktop()).toBe(false);
    await expect(invoke('list_notes', { vault: '/v' })).rejects.toBe(DESKTOP_REQUIRED);
    expect(() => listen('vault-changed', () => {})()).not.toThrow();
  });
});
