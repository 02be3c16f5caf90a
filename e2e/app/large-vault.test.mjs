// A vault whose listing is large enough to travel as a download: once the app shows its first
// note, the backlinks, the search and the graph's counts cover every note of the listing; words
// typed while such a listing is arriving again are all kept and saved.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { click, eventually, makeFolder, openNote, startOnVault, typeInto } from '../lib/vaultApp.mjs';

// About 1.6 KB each: the listing is well past the half megabyte that makes it a download.
const NOTES = 600;
const FILLER = 'a line of ordinary text about the week\n'.repeat(40);

// Every third note links to the hub, in the forms a link can take; the others only name it.
const HUB_LINKS = ['[[Hub]]', '[[Hub#Agenda]]', '[[Hub|the hub]]', '[[  Hub  ]]'];

function noteText(i) {
  const linksHub = i % 3 === 0;
  const mention = linksHub ? HUB_LINKS[(i / 3) % HUB_LINKS.length] : 'the Hub, unlinked';
  const tag = i % 2 === 0 ? '#even' : '#odd';
  const marker = i % 50 === 0 ? 'needle-word\n' : '';
  return `# Note ${i}\n\nAbout ${mention} ${tag}\n${marker}${FILLER}`;
}

const linkingHub = Array.from({ length: NOTES }, (_, i) => i).filter((i) => i % 3 === 0);
const holdingNeedle = Array.from({ length: NOTES }, (_, i) => i).filter((i) => i % 50 === 0);

let vault;
let session;

before(async () => {
  const files = { 'Hub.md': '# Hub\n\n## Agenda\n' };
  for (let i = 0; i < NOTES; i += 1) files[`Note ${i}.md`] = noteText(i);
  vault = makeFolder('velloran-large-vault-', files);
  session = await startOnVault(vault);
  await openNote(session, 'Hub.md', 'Hub');
});

after(async () => {
  await session?.stop();
  fs.rmSync(vault, { recursive: true, force: true });
});

test('the listing arrived whole: the tree counts every note', async () => {
  await session.waitFor(`return document.querySelector('.noteTreeCounter')?.textContent === ${JSON.stringify(`${NOTES + 1} notes`)}`, 20000);
});

test('the backlinks of the first note shown name every note that links to it, and no other', async () => {
  const expected = linkingHub.map((i) => `Note ${i}`).sort();
  await session.waitFor(
    `return document.querySelectorAll('section[aria-label="Backlinks"] .pillButton').length === ${expected.length};`,
    20000,
  );
  const shown = await session.execute(
    `return [...document.querySelectorAll('section[aria-label="Backlinks"] .pillButton')].map((pill) => pill.textContent);`,
  );
  assert.deepEqual([...shown].sort(), expected);
});

test("the graph's index counts every note and tag of the listing", async () => {
  // One node per note and one per tag (#even, #odd).
  const total = (NOTES + 1 + 2).toLocaleString('en-US');
  await session.waitFor(`return (document.querySelector('.statusBar')?.textContent ?? '').includes('index ${total}')`, 20000);
});

/** Types a search into the tree's search field as a React field receives it. */
function setSearch(text) {
  return session.execute(
    `const input = document.querySelector('input[aria-label="Search notes"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    [text],
  );
}

test('a search finds every note holding the text', async () => {
  await setSearch('needle-word');
  await session.waitFor(`return document.querySelector('.noteTreeCounter')?.textContent === ${JSON.stringify(`${holdingNeedle.length} notes`)}`);
  const names = await session.execute(`return [...document.querySelectorAll('.noteItem .treeRowName')].map((n) => n.textContent);`);
  assert.deepEqual([...names].sort(), holdingNeedle.map((i) => `Note ${i}.md`).sort());
});

test('words typed while the listing arrives again are all in the note and on disk', async () => {
  // Each file written outside makes the app fetch the whole listing again; the words are typed
  // in between, so keys and listings arrive together.
  await setSearch('');
  await openNote(session, 'Hub.md', 'Hub');
  await click(session, '.cm-content .cm-line:first-child');
  const words = [];
  for (let round = 0; round < 6; round += 1) {
    fs.writeFileSync(path.join(vault, `Arrival ${round}.md`), `# Arrival ${round}\n`);
    const word = `typed${round} `;
    words.push(word);
    await typeInto(session, '.cm-content', word);
  }
  const typed = words.join('');
  await session.waitFor(`return document.querySelector('.noteTreeCounter')?.textContent === ${JSON.stringify(`${NOTES + 7} notes`)}`, 20000);
  const shown = await session.execute(`return document.querySelector('.cm-content .cm-line')?.textContent ?? '';`);
  assert.ok(shown.includes(typed), `the editor's first line ${JSON.stringify(shown)} holds ${JSON.stringify(typed)}`);
  await eventually(() => fs.readFileSync(path.join(vault, 'Hub.md'), 'utf8').includes(typed), 10000, 'the typed words in Hub.md');
});
