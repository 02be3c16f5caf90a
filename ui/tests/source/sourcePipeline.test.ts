import { describe, expect, it } from 'vitest';
import type { KnowledgeGraph, SourceFileRecord, SourceGitStatus, SourceIndexRecord } from '../../src/graph';
import { SourcePipeline, GIT_POLL_MS, type SourceOptions } from '../../src/workspace/sourcePipeline';
import type { SourceIndexWorkerHandle } from '../../src/workers/sourceIndexClient';
import { indexSourceFiles, type SourceIndexRequest } from '../../src/workers/sourceIndexProtocol';
import { file, note } from './fixtures';

const ROOT = '/src/repo';

interface Call {
  command: string;
  args: Record<string, unknown>;
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
}

/** The native core, answering each command when the test says so. */
class FakeCore {
  readonly calls: Call[] = [];
  readonly invoke = (command: string, args: Record<string, unknown>) =>
    new Promise<unknown>((resolve, reject) => this.calls.push({ command, args, resolve, reject }));

  /** The oldest unanswered call of a command. */
  take(command: string): Call {
    const index = this.calls.findIndex((call) => call.command === command);
    if (index < 0) throw new Error(`no pending ${command}`);
    return this.calls.splice(index, 1)[0];
  }
}

/** A worker that builds with the real message handler, when the test lets it answer. */
class TestWorker implements SourceIndexWorkerHandle {
  onmessage: SourceIndexWorkerHandle['onmessage'] = null;
  onerror: SourceIndexWorkerHandle['onerror'] = null;
  request: SourceIndexRequest | null = null;
  terminated = false;
  postMessage(message: SourceIndexRequest): void {
    this.request = structuredClone(message);
  }
  terminate(): void {
    this.terminated = true;
  }
  answer(): void {
    this.onmessage?.({ data: indexSourceFiles(this.request!) });
  }
  crash(message: string): void {
    this.onerror?.({ message });
  }
}

/** Timers that run only when the test fires them. */
class ManualClock {
  private timers = new Map<number, { callback: () => void; ms: number }>();
  private nextHandle = 1;
  setTimer = (callback: () => void, ms: number) => {
    this.timers.set(this.nextHandle, { callback, ms });
    return this.nextHandle++;
  };
  clearTimer = (handle: unknown) => void this.timers.delete(handle as number);
  delays(): number[] {
    return [...this.timers.values()].map((timer) => timer.ms);
  }
  fireAll(): void {
    const due = [...this.timers.values()];
    this.timers.clear();
    for (const timer of due) timer.callback();
  }
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function git(signature: string, summary = `main · ${signature}`): SourceGitStatus {
  const isRepo = signature !== 'not-a-git-repo';
  return { isRepo, root: isRepo ? ROOT : null, branch: 'main', head: signature, dirty: false, changedCount: 0, untrackedCount: 0, signature, summary };
}

function indexRecord(files: SourceFileRecord[], signature = 'main|abc'): SourceIndexRecord {
  return { root: ROOT, files, git: git(signature), indexedAtMs: 1 };
}

const CODE = [file('src/app.ts', 'export function main() { helper() }\nfunction helper() {}'), file('README.md', '# Read')];
const MAP = CODE.map((record) => ({ ...record, content: null }));

function setUp() {
  const core = new FakeCore();
  const clock = new ManualClock();
  const workers: TestWorker[] = [];
  const logged: [string, unknown][] = [];
  const pipeline = new SourcePipeline({
    invoke: core.invoke,
    clock,
    startWorker: () => {
      const worker = new TestWorker();
      workers.push(worker);
      return worker;
    },
    notes: () => [note('Read')],
    log: (message, error) => logged.push([message, error]),
    locale: 'en-US',
  });
  const texts: string[] = [];
  pipeline.subscribe(() => {
    if (texts[texts.length - 1] !== pipeline.state.progress) texts.push(pipeline.state.progress);
  });
  return { core, clock, workers, logged, pipeline, texts };
}

/** Attaches the root and answers its map walk. */
async function mapped(context: ReturnType<typeof setUp>, options?: SourceOptions, files = MAP) {
  const walk = context.pipeline.walk(ROOT, 'Walking source root...', options);
  context.core.take('index_source_root').resolve(indexRecord(files));
  return walk;
}

/** Maps the root, opens the panel and answers the content walk, so a worker is building. */
async function building(context: ReturnType<typeof setUp>): Promise<TestWorker> {
  await mapped(context);
  context.pipeline.setGraphOpen(true);
  context.core.take('index_source_root').resolve(indexRecord(CODE));
  await settle();
  return context.workers[0];
}

const types = (graph: KnowledgeGraph) => [...new Set(graph.nodes.map((node) => node.type))].sort();

describe('source pipeline: map stage', () => {
  it('walks without contents and maps folders and files, with grouped counts', async () => {
    const context = setUp();
    const many = Array.from({ length: 1234 }, (_, index) => file(`f${index}.txt`));
    const walk = context.pipeline.walk(ROOT, 'Opening attached repo...', { ignoreGitignore: true, indexFunctions: true });
    expect(context.pipeline.status()).toEqual({ text: 'Opening attached repo...', running: true, walking: true, gitSummary: null });
    const call = context.core.take('index_source_root');
    expect(call.args).toEqual({ root: ROOT, includeContent: false, ignoreGitignore: true });
    call.resolve(indexRecord(many));
    await expect(walk).resolves.toBe(ROOT);
    expect(context.texts).toEqual(['Opening attached repo...', '1,234 files mapped · functions pending graph open']);
    expect(context.pipeline.state).toMatchObject({ root: ROOT, walking: false, functionState: 'idle', symbols: 0 });
    expect(context.pipeline.state.graph.nodes).toHaveLength(1235);
    expect(context.pipeline.status()).toEqual({ text: '1,234 files · 0 symbols', running: false, walking: false, gitSummary: 'main · main|abc' });
    expect(context.workers).toHaveLength(0);
  });

  it('says functions are off when the option is off', async () => {
    const context = setUp();
    await mapped(context, { ignoreGitignore: false, indexFunctions: false });
    context.pipeline.setGraphOpen(true);
    expect(context.pipeline.state.progress).toBe('2 files mapped · functions off');
    expect(context.core.calls).toHaveLength(0);
  });

  it('keeps the previous root, records and graph when a walk fails', async () => {
    const context = setUp();
    await mapped(context);
    const before = context.pipeline.state;
    const walk = context.pipeline.walk('/elsewhere');
    context.core.take('index_source_root').reject('source root is not a directory');
    await expect(walk).resolves.toBeNull();
    expect(context.logged).toEqual([['Failed to index source root', 'source root is not a directory']]);
    expect(context.pipeline.state).toMatchObject({ root: ROOT, files: before.files, graph: before.graph, walking: false });
    expect(context.pipeline.state.progress).toBe('Repo indexing failed. Check the selected folder and try again.');
  });

  it('drops the answer of a walk that a newer walk overtook', async () => {
    const context = setUp();
    const first = context.pipeline.walk('/old');
    const second = context.pipeline.walk(ROOT);
    const [firstCall, secondCall] = [context.core.take('index_source_root'), context.core.take('index_source_root')];
    secondCall.resolve(indexRecord(MAP));
    firstCall.resolve({ ...indexRecord([file('old.ts')]), root: '/old' });
    await expect(first).resolves.toBeNull();
    await expect(second).resolves.toBe(ROOT);
    expect(context.pipeline.state.files?.map((record) => record.path)).toEqual(['src/app.ts', 'README.md']);
  });
});

describe('source pipeline: function stage', () => {
  it('runs once the panel is open: walks with contents, builds in a worker and keeps records without contents', async () => {
    const context = setUp();
    await mapped(context);
    context.pipeline.setGraphOpen(true);
    const call = context.core.take('index_source_root');
    expect(call.args).toEqual({ root: ROOT, includeContent: true, ignoreGitignore: false });
    expect(context.pipeline.status()).toMatchObject({ text: 'Indexing functions in background...', running: true });
    call.resolve(indexRecord(CODE, 'main|def'));
    await settle();
    const [worker] = context.workers;
    expect(worker.request).toMatchObject({ root: ROOT, files: CODE, notes: [note('Read')] });
    expect(context.pipeline.state.files).toEqual(MAP);
    expect(context.pipeline.state.git?.signature).toBe('main|def');
    worker.answer();
    await settle();
    expect(worker.terminated).toBe(true);
    expect(context.pipeline.state).toMatchObject({ functionState: 'ready', functionRunActive: false, symbols: 2 });
    expect(types(context.pipeline.state.graph)).toEqual(['artifact', 'file', 'folder', 'symbol']);
    expect(context.texts.slice(-2)).toEqual(['Indexing functions in background...', '2 files · 2 symbols']);
  });

  it('starts no second run while one is active or after it finished', async () => {
    const context = setUp();
    await mapped(context);
    context.pipeline.setGraphOpen(true);
    context.pipeline.setGraphOpen(false);
    context.pipeline.setGraphOpen(true);
    expect(context.core.calls).toHaveLength(1);
  });

  it.each([
    ['the command fails', 'Failed to index repo functions', async (context: ReturnType<typeof setUp>) => {
      context.core.take('index_source_root').reject('disk gone');
    }],
    ['the worker reports an error', 'Function index worker failed', async (context: ReturnType<typeof setUp>) => {
      context.core.take('index_source_root').resolve(indexRecord(CODE));
      await settle();
      context.workers[0].crash('out of memory');
    }],
  ])('keeps the map when %s', async (_case, logText, fail) => {
    const context = setUp();
    await mapped(context);
    const map = context.pipeline.state.graph;
    context.pipeline.setGraphOpen(true);
    await fail(context);
    await settle();
    expect(context.logged.map(([message]) => message)).toEqual([logText]);
    expect(context.pipeline.state).toMatchObject({ functionState: 'failed', functionRunActive: false, graph: map });
    expect(context.pipeline.state.progress).toBe('Function indexing failed. Repo map is still available.');
    context.pipeline.setGraphOpen(true);
    expect(context.core.calls).toHaveLength(0);
  });

  it('drops the late answer of a function run that a walk ended, and ends its worker', async () => {
    const context = setUp();
    const worker = await building(context);
    const walk = context.pipeline.walk(ROOT, 'Walking source root...');
    expect(worker.terminated).toBe(true);
    worker.answer();
    await settle();
    expect(context.pipeline.state.symbols).toBe(0);
    context.core.take('index_source_root').resolve(indexRecord(MAP));
    await walk;
    await settle();
    // The new walk lets a new run start; the ended run's answer never counted.
    expect(context.core.calls.map((call) => call.args.includeContent)).toEqual([true]);
    expect(context.pipeline.state).toMatchObject({ functionRunActive: true, functionState: 'idle', symbols: 0 });
  });

  it('drops the content walk of a function run that a walk overtook', async () => {
    const context = setUp();
    await mapped(context);
    context.pipeline.setGraphOpen(true);
    const contentWalk = context.core.take('index_source_root');
    context.pipeline.setGraphOpen(false);
    const walk = context.pipeline.walk(ROOT);
    contentWalk.resolve(indexRecord(CODE));
    await settle();
    expect(context.workers).toHaveLength(0);
    context.core.take('index_source_root').resolve(indexRecord(MAP));
    await expect(walk).resolves.toBe(ROOT);
    expect(context.pipeline.state).toMatchObject({ functionRunActive: false, functionState: 'idle', walking: false });
  });
});

describe('source pipeline: options', () => {
  it.each([
    [true, 'Re-indexing without .gitignore...'],
    [false, 'Re-indexing with .gitignore...'],
  ])('walks again when the gitignore option becomes %s', async (value, text) => {
    const context = setUp();
    await mapped(context, { ignoreGitignore: !value, indexFunctions: true });
    context.pipeline.setIgnoreGitignore(value);
    expect(context.pipeline.state.progress).toBe(text);
    expect(context.core.take('index_source_root').args).toEqual({ root: ROOT, includeContent: false, ignoreGitignore: value });
  });

  it('turning functions off ends the running worker and walks for the map only', async () => {
    const context = setUp();
    const worker = await building(context);
    context.pipeline.setIndexFunctions(false);
    expect(worker.terminated).toBe(true);
    expect(context.pipeline.state.progress).toBe('Re-indexing repo metadata...');
    context.core.take('index_source_root').resolve(indexRecord(MAP));
    await settle();
    expect(context.pipeline.state.progress).toBe('2 files mapped · functions off');
    expect(types(context.pipeline.state.graph)).toEqual(['file', 'folder']);
    expect(context.core.calls).toHaveLength(0);
  });

  it('turning functions on sets the pending text and runs at once while the panel is open', async () => {
    const context = setUp();
    await mapped(context, { ignoreGitignore: false, indexFunctions: false });
    context.pipeline.setIndexFunctions(true);
    expect(context.pipeline.state).toMatchObject({ functionState: 'idle', progress: '2 files mapped · functions pending graph open' });
    expect(context.core.calls).toHaveLength(0);
    context.pipeline.setGraphOpen(true);
    expect(context.core.take('index_source_root').args.includeContent).toBe(true);
  });

  it('forgets the root, its graph and the options on reset, and drops a walk still running', async () => {
    const context = setUp();
    await mapped(context, { ignoreGitignore: true, indexFunctions: false });
    const walk = context.pipeline.walk(ROOT);
    context.pipeline.reset();
    context.core.take('index_source_root').resolve(indexRecord(MAP));
    await expect(walk).resolves.toBeNull();
    expect(context.pipeline.state).toMatchObject({
      root: null,
      files: null,
      graph: { nodes: [], edges: [] },
      git: null,
      options: { ignoreGitignore: false, indexFunctions: true },
      progress: '',
    });
    expect(context.clock.delays()).toEqual([]);
  });
});

describe('source pipeline: git poll', () => {
  it('polls every 15 seconds; the same signature refreshes the record, a new one walks again', async () => {
    const context = setUp();
    await mapped(context);
    expect(context.clock.delays()).toEqual([GIT_POLL_MS]);
    context.clock.fireAll();
    const poll = context.core.take('git_source_status');
    expect(poll.args).toEqual({ root: ROOT });
    poll.resolve(git('main|abc', 'main · 2 changed'));
    await settle();
    expect(context.pipeline.status().gitSummary).toBe('main · 2 changed');
    expect(context.clock.delays()).toEqual([GIT_POLL_MS]);

    context.clock.fireAll();
    context.core.take('git_source_status').resolve(git('main|new'));
    await settle();
    expect(context.pipeline.state.progress).toBe('Commit detected; re-indexing repo...');
    expect(context.core.take('index_source_root').args).toMatchObject({ root: ROOT, includeContent: false });
  });

  it('a failed poll is logged and leaves the previous summary', async () => {
    const context = setUp();
    await mapped(context);
    const before = context.pipeline.status().gitSummary;
    context.clock.fireAll();
    context.core.take('git_source_status').reject('fatal: index file corrupt');
    await settle();
    expect(context.logged).toEqual([['Failed to read git status', 'fatal: index file corrupt']]);
    expect(context.pipeline.status().gitSummary).toBe(before);
    expect(context.clock.delays()).toEqual([GIT_POLL_MS]);
  });

  it('does not ask git while the root is not a repository', async () => {
    const context = setUp();
    const walk = context.pipeline.walk(ROOT);
    context.core.take('index_source_root').resolve(indexRecord(MAP, 'not-a-git-repo'));
    await walk;
    context.clock.fireAll();
    await settle();
    expect(context.core.calls).toHaveLength(0);
  });
});
