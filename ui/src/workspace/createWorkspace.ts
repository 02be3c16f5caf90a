// The store wired to the page: the bridge, web storage, the clock, the page's dialogs and
// the source pipeline with its worker.

import { invoke, isDesktop, listen } from '../bridge';
import { createGraphSlice } from '../views/createGraphSlice';
import type { GraphSlice } from '../views/graphSlice';
import { startSourceIndexWorker } from '../workers/sourceIndexClient';
import { systemClock } from './clock';
import { PromptService } from './promptService';
import { SourcePipeline } from './sourcePipeline';
import { WorkspaceStore, type WorkspaceTrace, type WorkspaceUi } from './store';
import type { KeyValueStore } from './webStorage';

type FlushablePage = Window & { velloranFlushEdits?: () => Promise<void> };

function pageStorage(): KeyValueStore | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function log(message: string, error?: unknown): void {
  console.error(error === undefined ? message : `${message}: ${String(error)}`);
}

function pageUi(prompts: PromptService): WorkspaceUi {
  return {
    alert: (text) => window.alert(text),
    // The desktop app answers with a promise of the native yes/no; a browser answers at once.
    confirm: (text) => window.confirm(text) as boolean | Promise<boolean>,
    prompt: prompts.ask,
    writeClipboard: (text) => navigator.clipboard.writeText(text),
    setDocumentTitle: (title) => {
      document.title = title;
    },
    setThemeAttribute: (theme) => {
      document.documentElement.dataset.theme = theme;
    },
  };
}

/**
 * Performance entries "velloran:<step>" from the step's start until the render it caused is
 * done: React renders a store change in a microtask, and a message-channel task runs after it.
 */
const pageTrace: WorkspaceTrace = {
  begin: () => performance.now(),
  end: (name, begin) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      performance.measure(`velloran:${name}`, { start: begin, end: performance.now() });
    };
    channel.port2.postMessage(null);
  },
};

export function createWorkspace(): { store: WorkspaceStore; prompts: PromptService; graph: GraphSlice } {
  const prompts = new PromptService();
  let store: WorkspaceStore | null = null;
  const source = new SourcePipeline({
    invoke: (command, args) => invoke(command, args),
    clock: systemClock,
    startWorker: startSourceIndexWorker,
    notes: () => store?.getState().notes ?? [],
    log,
  });
  store = new WorkspaceStore({
    desktop: isDesktop(),
    invoke: (command, args) => invoke(command, args),
    listen: (event, handler) => listen(event, (e) => handler(e.payload)),
    storage: pageStorage(),
    clock: systemClock,
    log,
    ui: pageUi(prompts),
    source,
    trace: pageTrace,
  });
  const created = store;
  const graph = createGraphSlice(created, source, log);
  // Edits still waiting for their quiet period are written before the page goes away. The
  // desktop shell awaits this function before it lets a window close, because a save reads
  // the file back before writing it and an unload handler cannot wait for that.
  (window as FlushablePage).velloranFlushEdits = () => created.flushSaves();
  window.addEventListener('pagehide', () => void created.flushSaves());
  window.addEventListener('beforeunload', () => void created.flushSaves());
  return { store: created, prompts, graph };
}
