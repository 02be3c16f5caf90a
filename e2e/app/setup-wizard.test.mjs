// The setup wizard in the real app under Xvfb: a first start walks from no vault to a vault
// with a repository, an agent contract beside the user's own AGENTS.md and a copied MCP
// configuration, through the wizard alone. The graph opened from it lies above it.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';
import { ELEMENT, makeFolder } from '../lib/vaultApp.mjs';

const USER_AGENTS = '# Team rules\n\nReview every change.\n';
let session;
let vault;
let dataHome;

/** Clicks the wizard's button with this text (in the step body or the footer). */
async function clickButton(text) {
  const element = await session.command('POST', '/element', {
    using: 'xpath',
    value: `//*[contains(@class,"setupWizardModal")]//button[normalize-space(.)="${text}"]`,
  });
  await session.command('POST', `/element/${element[ELEMENT]}/click`, {});
}

const text = (css) => session.execute(`return document.querySelector(${JSON.stringify(css)})?.textContent ?? null`);
const waitForText = (css, expected) =>
  session.waitFor(`return document.querySelector(${JSON.stringify(css)})?.textContent === ${JSON.stringify(expected)}`, 20_000);
const waitForStep = (name) => waitForText('.setupStepRail li.active .setupStepName', name);
const stepButtons = () => session.execute('return [...document.querySelectorAll(".setupStepBody button")].map((b) => b.textContent)');
const continueDisabled = () => session.execute('return [...document.querySelectorAll(".setupWizardFooter button")].find((b) => b.textContent === "Continue")?.disabled ?? null');

before(async () => {
  vault = makeFolder('velloran-wizard-vault-', {
    'Home.md': '# Home\n\nSee [[Plan]].\n',
    'Plan.md': '# Plan\n',
    'AGENTS.md': USER_AGENTS,
    'src/app.ts': 'export function start(): void {}\n',
  });
  dataHome = makeFolder('velloran-wizard-data-');
  session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome, VELLORAN_PICK_FOLDER: vault } });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 20_000);
});

after(async () => {
  await session?.stop();
  for (const folder of [vault, dataHome]) if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test('the wizard opens a vault and attaches a repository; each step then shows the new state', async () => {
  await session.waitFor('return document.querySelector(".setupWizardModal") !== null');
  await waitForStep('Vault');
  assert.equal(await text('.setupStepBody .setupStatus'), 'No vault open yet.');
  assert.equal(await continueDisabled(), true);
  await clickButton('Open vault');
  await waitForText('.setupStepBody .setupStatus.ok', `✓ Vault: ${vault}`);
  assert.deepEqual(await stepButtons(), ['Switch vault']);
  assert.equal(await continueDisabled(), false);

  await clickButton('Continue');
  await waitForStep('Repo');
  assert.equal(await text('.setupStepRail li.done .setupStepBadge'), '✓');
  assert.equal(await text('.setupStepBody .setupStatus'), 'No repo attached.');
  await clickButton('Open repo');
  await waitForText('.setupStepBody .setupStatus.ok', `✓ Repo: ${vault}`);
  assert.deepEqual(await stepButtons(), ['Switch repo', 'Skip for now']);
  assert.equal(JSON.parse(fs.readFileSync(path.join(vault, '.velloran', 'workspace.json'), 'utf8')).sourceRoot, vault);

  await clickButton('Continue');
  await waitForStep('Index');
  // The notes as listed (the user's AGENTS.md is one of them) and the repo.
  await session.waitFor('return /^✓ 3 notes · repo attached/.test(document.querySelector(".setupStepBody .setupStatus.ok")?.textContent ?? "")');
  assert.equal(await session.execute('return document.activeElement?.textContent'), 'Open graph');
});

test('the graph opened from the index step lies above the wizard; closing it returns to the wizard', async () => {
  await clickButton('Open graph');
  await session.waitFor('return document.querySelector(".graphModal") !== null');
  const topmost = await session.execute(`
    const card = document.querySelector('.graphModal').getBoundingClientRect();
    const hit = document.elementFromPoint(card.left + card.width / 2, card.top + 12);
    const slots = [...document.querySelectorAll('.dialogSlot')].map((slot) => slot.dataset.dialog);
    return { onGraph: hit?.closest('.graphModal') !== null, slots };`);
  assert.equal(topmost.onGraph, true);
  assert.deepEqual(topmost.slots, ['setup', 'graph']);
  const close = await session.command('POST', '/element', { using: 'css selector', value: 'button[aria-label="Close graph"]' });
  await session.command('POST', `/element/${close[ELEMENT]}/click`, {});
  await session.waitFor('return document.querySelector(".graphModal") === null');
  await waitForStep('Index');
  // The focus comes back to the button that opened the graph.
  await session.waitFor('return document.activeElement?.textContent === "Open graph"');
});

test('the agents step shows the user-owned AGENTS.md and writes the contract beside it', async () => {
  await clickButton('Continue');
  await waitForStep('Agents');
  await waitForText('.setupStepBody .setupStatus', 'Root AGENTS.md exists (not Velloran-managed) — will use .velloran/AGENTS.md · AGENTS.md');
  assert.equal(await text('.setupStepBody .setupStatus code'), 'AGENTS.md');
  assert.deepEqual(await stepButtons(), ['Create agent contract', 'Merge into root AGENTS.md']);

  await clickButton('Create agent contract');
  await waitForText('.setupStepBody .setupHint[role="status"]', 'Root AGENTS.md left unchanged; wrote Velloran contract to .velloran/AGENTS.md');
  await waitForText('.setupStepBody .setupStatus.ok', '✓ Root AGENTS.md (yours) · Velloran contract in .velloran/AGENTS.md · .velloran/AGENTS.md');
  assert.deepEqual(await stepButtons(), ['Refresh Velloran section', 'Merge into root AGENTS.md']);
  assert.equal(fs.readFileSync(path.join(vault, 'AGENTS.md'), 'utf8'), USER_AGENTS);
  assert.match(fs.readFileSync(path.join(vault, '.velloran', 'AGENTS.md'), 'utf8'), /^<!-- velloran-agent-contract:start -->\n# Agent contract — /);
});

test('the MCP step copies the configuration shown, for this vault and repository', async () => {
  await clickButton('Continue');
  await waitForStep('MCP');
  const shown = await text('.setupCodeBlock');
  const server = Object.values(JSON.parse(shown).mcpServers)[0];
  assert.deepEqual(server.env, { VELLORAN_VAULT_DIR: vault, VELLORAN_PROJECT_DIR: vault });
  assert.ok(server.args[0].endsWith('/scripts/velloran-mcp.mjs') && fs.existsSync(server.args[0]), server.args[0]);
  // The script was found, so no hint asks for its path.
  assert.equal(await session.execute('return document.querySelector(".setupStepBody .setupHint")'), null);
  // The graph has been drawn once, so the line counts its nodes.
  assert.match(await text('.setupSmoke[role="status"]'), /^Graph ready · [\d,]+ nodes · repo attached · MCP command = \S+ \S+velloran-mcp\.mjs$/);

  await clickButton('Copy MCP JSON');
  await waitForText('.setupStepBody .primaryButton', 'Copied');
  const copied = await session.executeAsync('const done = arguments[0]; navigator.clipboard.readText().then(done, (error) => done("failed: " + error));');
  assert.equal(copied, shown);
  // "Copied" gives way to the button's own text again.
  await waitForText('.setupStepBody .primaryButton', 'Copy MCP JSON');
});

test('the last step names the contract; Finish closes the wizard and sets the first-run flag', async () => {
  await clickButton('Continue');
  await waitForStep('Done');
  assert.match(await text('.setupStepBody .setupSmoke'), / · contract \.velloran\/AGENTS\.md$/);
  assert.deepEqual(await session.execute('return [...document.querySelectorAll(".setupWizardFooter button")].map((b) => b.textContent)'), ['Dismiss', 'Back']);
  await clickButton('Finish');
  await session.waitFor('return document.querySelector(".setupWizardModal") === null');
  assert.equal(await session.execute('return localStorage.getItem("velloran.setupCompleted")'), '1');
});

test('opened again from Settings, the wizard starts over at its vault step, showing the open vault', async () => {
  const settings = await session.command('POST', '/element', { using: 'css selector', value: 'button[aria-label="Settings"]' });
  await session.command('POST', `/element/${settings[ELEMENT]}/click`, {});
  const reopen = await session.command('POST', '/element', { using: 'xpath', value: '//*[contains(@class,"settingsModal")]//button[normalize-space(.)="Setup wizard"]' });
  await session.command('POST', `/element/${reopen[ELEMENT]}/click`, {});
  await waitForStep('Vault');
  await waitForText('.setupStepBody .setupStatus.ok', `✓ Vault: ${vault}`);
  assert.equal(await continueDisabled(), false);
  await clickButton('Dismiss');
  await session.waitFor('return document.querySelector(".setupWizardModal") === null');
  assert.equal(await session.execute('return document.querySelector(".settingsModal") !== null'), true);
});
