// The UI's only way to the native core. In the desktop app a script message
// handler carries each call; in an ordinary browser there is no core, and
// callers get the browser-mode answer instead.

/** The event the core pushes to every window. */
export type CoreEvent = { event: string; payload: unknown };
export type Unlisten = () => void;

type ReplyHandler = { postMessage(message: unknown): Promise<unknown> };
type EventRegistry = { listen(event: string, handler: (e: CoreEvent) => void): Unlisten };

interface BridgeWindow {
  webkit?: { messageHandlers?: { velloran?: ReplyHandler } };
  __velloranEvents?: EventRegistry;
}

function bridgeWindow(): BridgeWindow | undefined {
  return typeof window === 'undefined' ? undefined : (window as unknown as BridgeWindow);
}

/** True inside the desktop app (a native bridge is present). */
export function isDesktop(): boolean {
  return bridgeWindow()?.webkit?.messageHandlers?.velloran !== undefined;
}

/** The error every command answers with outside the desktop app. */
export const DESKTOP_REQUIRED = 'this action needs the desktop app';

/**
 * Calls a core command with its named arguments. Resolves with the command's
 * JSON result; rejects with the bare error string the core answered.
 */
export async function invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  const handler = bridgeWindow()?.webkit?.messageHandlers?.velloran;
  if (!handler) throw DESKTOP_REQUIRED;
  const message = args === undefined ? { cmd: command } : { cmd: command, args };
  let reply: unknown;
  try {
    reply = await handler.postMessage(message);
  } catch (error) {
    throw error instanceof Error ? error.message : String(error);
  }
  const token = largeAnswerToken(reply);
  return (token === undefined ? reply : await fetchLargeAnswer(token)) as T;
}

/**
 * The core hands a large answer (a whole vault listing) over as a download
 * instead of inside the reply, which would copy it object by object between
 * processes; the reply then names where to fetch it, once.
 */
function largeAnswerToken(reply: unknown): string | undefined {
  if (typeof reply !== 'object' || reply === null) return undefined;
  const token = (reply as { velloranLargeAnswer?: unknown }).velloranLargeAnswer;
  return typeof token === 'string' && Object.keys(reply).length === 1 ? token : undefined;
}

async function fetchLargeAnswer(token: string): Promise<unknown> {
  let body: NonNullable<Response['body']>;
  try {
    const response = await fetch(`/.answers/${encodeURIComponent(token)}`);
    if (!response.ok || !response.body) throw new Error(await response.text());
    body = response.body;
  } catch (error) {
    throw unreadableAnswer(error);
  }
  // It comes gzip-compressed, and is decompressed as it arrives by the web
  // view's own stream: inflating the whole download in script instead was no
  // quicker at launch, and slower while the machine was busy.
  try {
    return await new Response(body.pipeThrough(new DecompressionStream('gzip'))).json();
  } catch (error) {
    throw unreadableAnswer(error);
  }
}

function unreadableAnswer(error: unknown): string {
  return `could not read the core's answer: ${error instanceof Error ? error.message : String(error)}`;
}

/** Subscribes to a core event; the returned function unsubscribes. */
export function listen(event: string, handler: (e: CoreEvent) => void): Unlisten {
  const registry = bridgeWindow()?.__velloranEvents;
  if (!registry) return () => {};
  return registry.listen(event, handler);
}
