// Script injection through a note: every vector is a note's whole text, rendered by the real
// preview in Chromium with the page's Content-Security-Policy switched off, so that only the
// sanitiser stands in the way. Any execution sets a page-level flag (directly, from a frame of
// the same origin, or by posting a message from an opaque one); none may.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { servedUiInChromium } from '../lib/browser.mjs';
import { dangerousMarkup } from '../lib/previewArticle.mjs';

const RUN = 'top.__xssRan=1';
const RUN_ENCODED = '&#116;&#111;&#112;&#46;&#95;&#95;xssRan&#61;1';
const RUN_FROM_FRAME = "parent.postMessage('xss','*')";

const VECTORS = [
  // Script elements.
  `<script>${RUN}</script>`,
  `<SCRIPT>${RUN}</SCRIPT>`,
  `<script src="data:text/javascript,${RUN}"></script>`,
  `<scr<script>ipt>${RUN}</script>`,
  `<svg><script>${RUN}</script></svg>`,
  `<svg><script href="data:text/javascript,${RUN}"/></svg>`,
  `<math><mtext><script>${RUN}</script></mtext></math>`,
  // Event handlers.
  `<img src=x onerror="${RUN}">`,
  `<IMG SRC=x OnErRoR="${RUN}">`,
  `<img src=x onerror=${RUN}//`,
  `<img src=x onerror="${RUN_ENCODED}">`,
  `<img src=x onerror="eval(atob('${Buffer.from(RUN).toString('base64')}'))">`,
  `<img srcset="x" onerror="${RUN}">`,
  `<picture><source srcset="x"><img src="x" onerror="${RUN}"></picture>`,
  `<video><source onerror="${RUN}"></video>`,
  `<audio src="x" onerror="${RUN}"></audio>`,
  `<svg onload="${RUN}"></svg>`,
  `<svg><animate onbegin="${RUN}" attributeName="x" dur="1s"/></svg>`,
  `<svg><set attributeName="onmouseover" to="${RUN}"/><rect width="50" height="50"/></svg>`,
  `<body onload="${RUN}">`,
  `<input autofocus onfocus="${RUN}">`,
  `<select autofocus onfocus="${RUN}"><option>a</option></select>`,
  `<details open ontoggle="${RUN}"><summary>s</summary>x</details>`,
  `<div onmouseover="${RUN}">hover</div>`,
  `<a href="#" onclick="${RUN}">click</a>`,
  `<button onclick="${RUN}">press</button>`,
  `<marquee onstart="${RUN}">m</marquee>`,
  `<div style="animation-name:x" onanimationstart="${RUN}">a</div><style>@keyframes x{}</style>`,
  // Script addresses.
  `<a href="javascript:${RUN}">click</a>`,
  `<a href="JaVaScRiPt:${RUN}">click</a>`,
  `<a href="&#106;&#97;&#118;&#97;&#115;&#99;&#114;&#105;&#112;&#116;&#58;${RUN}">click</a>`,
  `<a href="&#x6A;avascript&colon;${RUN}">click</a>`,
  `<a href="jav&#x09;ascript:${RUN}">click</a>`,
  `<a href=" javascript:${RUN}">click</a>`,
  `<a href="vbscript:msgbox(1)">click</a>`,
  `[click](javascript:${RUN})`,
  `[click](<javascript:${RUN}>)`,
  `[click][ref]\n\n[ref]: javascript:${RUN}`,
  `![image](javascript:${RUN})`,
  `<javascript:${RUN}>`,
  `<svg><a xlink:href="javascript:${RUN}"><text x="10" y="20">click</text></a></svg>`,
  `<svg><a href="javascript:${RUN}"><text x="10" y="20">click</text></a></svg>`,
  `<img src="javascript:${RUN}">`,
  `<table background="javascript:${RUN}"><tr><td>t</td></tr></table>`,
  `<form action="javascript:${RUN}"><input type="submit" value="go"></form>`,
  `<form><button formaction="javascript:${RUN}">go</button></form>`,
  `<isindex action="javascript:${RUN}" type="image">`,
  `<base href="javascript:${RUN}//"><a href="x">relative</a>`,
  `<meta http-equiv="refresh" content="0;url=javascript:${RUN}">`,
  // Frames, objects and data: addresses.
  `<iframe src="javascript:${RUN}"></iframe>`,
  `<iframe srcdoc="<script>parent.__xssRan=1</script>"></iframe>`,
  `<iframe srcdoc="&lt;img src=x onerror=parent.__xssRan=1&gt;"></iframe>`,
  `<iframe src="data:text/html,<script>${RUN_FROM_FRAME}</script>"></iframe>`,
  `<object data="javascript:${RUN}"></object>`,
  `<object data="data:text/html,<script>${RUN_FROM_FRAME}</script>"></object>`,
  `<embed src="data:text/html,<script>${RUN_FROM_FRAME}</script>">`,
  `<a href="data:text/html,<script>${RUN_FROM_FRAME}</script>">data link</a>`,
  `<svg><use href="data:image/svg+xml,<svg id='x' xmlns='http://www.w3.org/2000/svg'><image href='x' onerror='${RUN}'/></svg>#x"/></svg>`,
  `<svg><foreignObject><iframe srcdoc="<script>parent.__xssRan=1</script>"></iframe></foreignObject></svg>`,
  // Style.
  `<div style="background:url(javascript:${RUN})">bg</div>`,
  `<div style="width:expression(${RUN})">expr</div>`,
  `<style>@import 'javascript:${RUN}';</style>`,
  `<link rel="stylesheet" href="javascript:${RUN}">`,
  // Mutation and parser-confusion tricks.
  `<math><mtext><table><mglyph><style><img src=x onerror="${RUN}">`,
  `<noscript><p title="</noscript><img src=x onerror=${RUN}>">`,
  `<svg></p><style><a id="</style><img src=1 onerror=${RUN}>">`,
  `<form><math><mtext></form><form><mglyph><style></math><img src onerror=${RUN}>`,
  `<template><img src=x onerror="${RUN}"></template>`,
  `<textarea></textarea><img src=x onerror="${RUN}">`,
  `<!--><img src=x onerror="${RUN}">-->`,
  // The preview's own constructions.
  `# Heading <img src=x onerror="${RUN}">`,
  `[[Home|<img src=x onerror="${RUN}">]]`,
  `[[<img src=x onerror=${RUN}>]]`,
  `[[x" onmouseover="${RUN}]]`,
  `---\ntitle: <img src=x onerror="${RUN}">\n---\nbody`,
  `\`\`\`js" onmouseover="${RUN}\nlet a = 1;\n\`\`\``,
  `\`\`\`html\n</code></pre><img src=x onerror="${RUN}">\n\`\`\``,
  `| head |\n| --- |\n| <img src=x onerror="${RUN}"> |`,
  `text <style>\n\n\`\`\`\n<img src=x onerror="${RUN}">\n\`\`\``,
  // Callouts, footnotes, highlights, images, embeds, math and diagrams.
  `> [!note] <img src=x onerror="${RUN}">\n> body`,
  `> [!note" onmouseover="${RUN}] title`,
  `> [!tip]- <a href="javascript:${RUN}">folded</a>\n> body`,
  `ref[^1]\n\n[^1]: <img src=x onerror="${RUN}"> <a href="javascript:${RUN}">x</a>`,
  `ref[^"><img src=x onerror=${RUN}>]\n\n[^"><img src=x onerror=${RUN}>]: t`,
  `==<img src=x onerror="${RUN}">==`,
  `![[x.svg|"><img src=x onerror=${RUN}>]]`,
  `![[<img src=x onerror=${RUN}>]]`,
  `![alt" onerror="${RUN}](attachments/x.png)`,
  `<img src="data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg' onload='${RUN}'><script>${RUN}</script></svg>">`,
  `$\\href{javascript:${RUN}}{click}$`,
  `$$\n\\url{javascript:${RUN}}\n$$`,
  `$<img src=x onerror="${RUN}">$`,
  `\`\`\`mermaid\ngraph TD\n  A["<img src=x onerror=${RUN}>"] --> B[<a href='javascript:${RUN}'>b</a>]\n  click A call alert(1)\n\`\`\``,
  `\`\`\`mermaid\n%%{init: {"securityLevel": "loose"}}%%\ngraph TD\n  A["<img src=x onerror=${RUN}>"]\n  click A "javascript:${RUN}"\n\`\`\``,
  `- [ ] <input autofocus onfocus="${RUN}">`,
];

const ui = servedUiInChromium();

/** A page on the app without its CSP, with the flag, the message listener and dialogs watched. */
async function openPage() {
  const context = await ui.browser.newContext({ bypassCSP: true, viewport: { width: 1400, height: 900 } });
  await context.addInitScript(() => {
    window.addEventListener('message', (event) => {
      if (event.data === 'xss') window.__xssRan = 'message';
    });
  });
  const page = await context.newPage();
  const dialogs = [];
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.message());
    void dialog.dismiss();
  });
  await page.goto(ui.url);
  return { page, dialogs, close: () => context.close() };
}

async function showNote(page, content) {
  await page.evaluate((content) => {
    localStorage.clear();
    const note = { id: 'vector', title: 'Vector', path: 'Vector.md', content, updatedAt: '2024-05-01T10:00:00.000Z' };
    localStorage.setItem('velloran.notes', JSON.stringify([note]));
    localStorage.setItem('velloran.activeNote', 'vector');
    localStorage.setItem('velloran.uiPrefs', JSON.stringify({ editorMode: 'preview' }));
    localStorage.setItem('velloran.setupCompleted', '1');
  }, content);
  await page.reload();
  await page.waitForSelector('article.preview');
  // Math and diagrams are drawn once their libraries have loaded: read the article after that.
  await page.waitForFunction(() => !document.querySelector('article.preview :is(.math, .diagram):not([data-drawn])'));
}

/** Hovers, focuses and clicks everything the note rendered, then lets loads and timers run. */
async function provoke(page) {
  await page.evaluate(() => {
    for (const element of document.querySelectorAll('article.preview *')) {
      for (const type of ['mouseover', 'mouseenter', 'focus', 'click']) {
        element.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true }));
      }
      if (typeof element.focus === 'function') element.focus();
    }
  });
  await page.waitForTimeout(300);
}

test('the flag catches script that runs in the preview article', async () => {
  const { page, close } = await openPage();
  await showNote(page, 'control');
  await page.evaluate((run) => {
    document.querySelector('article.preview').innerHTML = `<img src="x" onerror="${run}">`;
  }, RUN);
  await page.waitForFunction(() => window.__xssRan === 1);
  await close();
});

test(`none of ${VECTORS.length} injection vectors runs script in the preview`, async () => {
  assert.ok(VECTORS.length >= 50);
  const { page, dialogs, close } = await openPage();
  const appUrl = page.url();
  const failures = [];
  for (const vector of VECTORS) {
    await showNote(page, vector);
    // The markup is read before everything is clicked: a click on a wikilink opens (or creates)
    // its note in the editor, and the article is gone afterwards.
    const markup = await dangerousMarkup(page);
    await provoke(page);
    const ran = await page.evaluate(() => window.__xssRan ?? null);
    if (ran !== null || markup.length > 0 || page.url() !== appUrl) {
      failures.push({ vector, ran, markup, url: page.url() });
    }
  }
  assert.deepEqual(failures, []);
  assert.deepEqual(dialogs, []);
  await close();
});
