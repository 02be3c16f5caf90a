// A command answer of more than half a megabyte reaches the page as a one-time gzip download
// instead of inside the bridge's reply; the page's `invoke` gets the same answer either way.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';
import { HeadlessClient } from '../lib/headless.mjs';

const NOTES = 300;
let session;
let vault;

// Fetches a held answer from the current window: its status and, when served, its JSON.
function fetchAnswer(token) {
  return session.executeAsync(
    `const [token, done] = arguments;
     const json = (response) => new Response(response.body.pipeThrough(new DecompressionStream('gzip'))).json();
     fetch('/.answers/' + token).then(async (response) => done({ status: response.status, body: response.ok ? await json(response) : null }),
       (error) => done({ status: 0, error: String(error) }));`,
    [token],
  );
}

before(async () => {
  vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-large-answer-vault-'));
  // About 3 KB each, with text beyond ASCII, so the listing is well past the half megabyte.
  for (let i = 0; i < NOTES; i += 1) {
    fs.writeFileSync(path.join(vault, `Note ${i}.md`), `# Note ${i}\n\nCafé ✓ [[Note ${(i + 1) % NOTES}]]\n${'line of text\n'.repeat(240)}`);
  }
  const dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-large-answer-data-'));
  session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome } });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null');
});

after(async () => {
  await session?.stop();
  fs.rmSync(vault, { recursive: true, force: true });
});

test('a large listing is handed over as a download equal to the answer other callers get', async () => {
  const reply = await session.reply('list_notes', { vault });
  assert.deepEqual(Object.keys(reply), ['velloranLargeAnswer']);
  assert.match(reply.velloranLargeAnswer, /^[0-9a-f]{32}$/);

  const fetched = await fetchAnswer(reply.velloranLargeAnswer);
  assert.equal(fetched.status, 200);
  const headless = new HeadlessClient();
  try {
    const expected = await headless.invoke('list_notes', { vault });
    assert.equal(fetched.body.length, NOTES);
    assert.deepEqual(fetched.body, expected);
  } finally {
    await headless.close();
  }
  assert.equal((await fetchAnswer(reply.velloranLargeAnswer)).status, 404, 'an answer is served once');
  assert.equal((await fetchAnswer('0'.repeat(32))).status, 404);
});

test("invoke resolves with the downloaded answer, and small answers still come inside the reply", async () => {
  const listed = await session.invoke('list_notes', { vault });
  assert.equal(listed.ok, true);
  assert.equal(listed.result.length, NOTES);
  const small = await session.reply('read_note', { vault, path: 'Note 1.md' });
  assert.match(small, /^# Note 1/);
});

test('an answer is served only to the window it was made for', async () => {
  const [mainHandle] = await session.windowHandles();
  const reply = await session.reply('list_notes', { vault });
  const { handle } = await session.newWindow();
  await session.switchTo(handle);
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null');
  assert.equal((await fetchAnswer(reply.velloranLargeAnswer)).status, 404);
  await session.closeWindow();
  await session.switchTo(mainHandle);
  assert.equal((await fetchAnswer(reply.velloranLargeAnswer)).status, 200);
});
