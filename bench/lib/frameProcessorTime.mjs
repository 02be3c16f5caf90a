// The renderer's main-thread processor time per frame, read from a Chromium trace. Frame intervals
// on a shared machine also count the time other processes hold the processor; the thread time of
// each frame's main-thread work does not, so it shows what a page costs even under load.

/**
 * Runs `run` (which should wait for some animation frames of `page`) while tracing, and answers
 * with its result and the processor times (milliseconds) of the main-thread frames it spanned.
 */
export async function withFrameProcessorTimes(browser, page, run) {
  await browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
  let result;
  let trace;
  try {
    result = await run();
  } finally {
    trace = JSON.parse((await browser.stopTracing()).toString());
  }
  return { result, times: frameTimes(trace.traceEvents ?? trace) };
}

/**
 * The processor time of each frame on the busiest renderer main thread of a trace: the task that
 * ran its animation-frame callbacks and every other task up to the next such one.
 */
function frameTimes(events) {
  const byThread = rendererMainThreadEvents(events, ['RunTask', 'FireAnimationFrame']);
  let busiest = [];
  for (const thread of byThread.values()) {
    const frames = perFrame(thread);
    if (frames.length > busiest.length) busiest = frames;
  }
  return busiest;
}

/** The complete events of the given names on each renderer main thread of a trace, by thread. */
export function rendererMainThreadEvents(events, names) {
  const mainThreads = new Set();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain') mainThreads.add(`${e.pid}:${e.tid}`);
  const byThread = new Map();
  for (const e of events) {
    const thread = `${e.pid}:${e.tid}`;
    if (e.ph !== 'X' || !mainThreads.has(thread) || !names.includes(e.name)) continue;
    if (!byThread.has(thread)) byThread.set(thread, []);
    byThread.get(thread).push(e);
  }
  return byThread;
}

/** Sums the outermost tasks of one thread's events into frames, each starting at a task that ran animation-frame callbacks. */
function perFrame(events) {
  events.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const frames = [];
  let task = null;
  let taskIsFrame = false;
  let current = -1;
  const close = () => {
    if (!task) return;
    if (taskIsFrame) frames.push((current = 0));
    if (current >= 0) frames[frames.length - 1] += (task.tdur ?? 0) / 1000;
  };
  for (const e of events) {
    if (task && e.ts < task.ts + task.dur) {
      if (e.name === 'FireAnimationFrame') taskIsFrame = true;
      continue;
    }
    close();
    task = e.name === 'RunTask' ? e : null;
    taskIsFrame = false;
  }
  close();
  // The last frame has no next one to end it: it would take in whatever ran until the trace stopped.
  return frames.slice(0, -1);
}
