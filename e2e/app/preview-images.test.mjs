// Vault images in the real app under Xvfb: a picture in attachments/ shown through a Markdown
// image and through an embed (decoded, so served by the app's scheme), an SVG holding script
// that never runs, a link planted in the vault to a picture outside it that is not served, and
// math and a diagram drawn under the app's Content-Security-Policy.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { makeFolder, startOnVault } from '../lib/vaultApp.mjs';

// A 3 × 2 red picture.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AAQQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==', 'base64');
const SVG =
  '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" onload="top.__svgRan=1">' +
  '<script>top.__svgRan = 1</script><rect width="40" height="20" fill="blue"/></svg>';

let session;

before(async () => {
  const outside = makeFolder('velloran-outside-');
  fs.writeFileSync(path.join(outside, 'secret.png'), PNG);
  const vault = makeFolder('velloran-images-vault-', {
    'attachments/pic.png': PNG,
    'attachments/evil.svg': SVG,
    'Gallery.md': [
      '# Gallery',
      '',
      '![Markdown pic](./attachments/pic.png)',
      '',
      '![[pic.png|200]]',
      '',
      '![Evil svg](attachments/evil.svg)',
      '',
      '![Linked outside](linked.png)',
      '',
      'Math $x^2$ here.',
      '',
      '```mermaid',
      'graph TD',
      '  Alpha --> Beta',
      '```',
      '',
    ].join('\n'),
  });
  fs.symlinkSync(path.join(outside, 'secret.png'), path.join(vault, 'linked.png'));
  session = await startOnVault(vault);
  await session.waitFor('return document.querySelectorAll(".noteItem").length === 1');
  await session.execute('document.querySelector(".setupWizardModal button[aria-label=\\"Close setup\\"]")?.click()');
  await session.waitFor(
    `const row = [...document.querySelectorAll('.noteItem')].find((r) => r.querySelector('.treeRowName')?.textContent === 'Gallery.md');
     row?.click();
     const preview = [...document.querySelectorAll('.modeSwitch button')].find((b) => b.textContent.trim() === 'Preview');
     preview?.click();
     return document.querySelector('article.preview h1')?.textContent === 'Gallery';`,
    20000,
  );
});

after(async () => {
  await session?.stop();
});

test('a picture in attachments/ shows through both forms, decoded', async () => {
  await session.waitFor(
    `const images = [...document.querySelectorAll('article.preview img[src^="velloran://vault/"]')].filter((img) => img.src.endsWith('attachments/pic.png'));
     return images.length === 2 && images.every((img) => img.complete && img.naturalWidth === 3);`,
    20000,
  );
  assert.equal(await session.execute('return document.querySelector(\'article.preview img[width="200"]\')?.naturalWidth'), 3);
});

test('an SVG with script shows as a picture and its script never runs', async () => {
  await session.waitFor(
    `const svg = document.querySelector('article.preview img[src$="attachments/evil.svg"]');
     return svg !== null && svg.complete && svg.naturalWidth === 40;`,
    20000,
  );
  assert.equal(await session.execute('return window.__svgRan ?? null'), null);
});

test('a link in the vault to a picture outside it is not served', async () => {
  await session.waitFor(
    `return [...document.querySelectorAll('article.preview .imagePlaceholder')].some((p) => p.textContent === 'Linked outside');`,
    20000,
  );
  assert.equal(await session.execute('return document.querySelector(\'article.preview img[src$="linked.png"]\')'), null);
});

test('math and diagrams are drawn under the page policy', async () => {
  await session.waitFor('return document.querySelector("article.preview .math[data-drawn] .katex") !== null', 30000);
  await session.waitFor('return /Alpha/.test(document.querySelector("article.preview .diagram[data-drawn] svg")?.textContent ?? "")', 30000);
});
