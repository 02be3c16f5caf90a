// Key-to-paint timing in a Chromium page: each keydown's time from the event to the first task
// after the next animation frame, that is once the frame the key changed has been painted.

/** Installed in the page (once; a second call only empties the record). */
export function installKeyTimer() {
  if (window.__keyLatencies) {
    window.__keyLatencies.length = 0;
    return;
  }
  window.__keyLatencies = [];
  window.addEventListener(
    'keydown',
    (event) => {
      const start = event.timeStamp;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.__keyLatencies.push(performance.now() - start);
        channel.port2.postMessage(0);
      });
    },
    true,
  );
}

/** Types `text` one character at a time, each after the previous one was painted; the latencies in ms. */
export async function typeTimed(page, text) {
  await page.evaluate(installKeyTimer);
  for (let i = 0; i < text.length; i += 1) {
    await page.keyboard.type(text[i]);
    await page.waitForFunction((n) => window.__keyLatencies.length >= n, i + 1, { polling: 'raf' });
  }
  return page.evaluate(() => [...window.__keyLatencies]);
}

/** The page's frame interval in ms: the median time between `frames` animation frames in a row. */
export function frameInterval(page, frames = 120) {
  return page.evaluate(
    (count) =>
      new Promise((resolve) => {
        const times = [];
        const step = (time) => {
          times.push(time);
          if (times.length <= count) requestAnimationFrame(step);
          else {
            const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
            resolve(gaps[gaps.length >> 1]);
          }
        };
        requestAnimationFrame(step);
      }),
    frames,
  );
}
