// Agents in the real app under Xvfb: the agent contract written into the vault from the
// inspector's Agents card, and "Copy MCP JSON" putting a configuration on the clipboard whose
// command, arguments and environment start a server that lists the vault.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { AppSession } from '../lib/webdriver.mjs';
import { call, Client, StdioClientTransport } from '../lib/mcp.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
let session;
let vault;
let dataHome;

async function click(css) {
  const element = await session.command('POST', '/element', { using: 'css selector', value: css });
  await session.command('POST', `/element/${element[ELEMENT]}/click`, {});
}

/** Clicks the Agents card's button with this text. */
async function clickAgentButton(text) {
  const element = await session.command('POST', '/element', {
    using: 'xpath',
    value: `//section[@aria-label="Agents"]//button[normalize-space(.)="${text}"]`,
  });
  await session.command('POST', `/element/${element[ELEMENT]}/click`, {});
}

const notice = () => session.execute('return document.querySelector(".agentNotice")?.textContent ?? ""');

before(async () => {
  vault = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-agents-vault-'));
  dataHome = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-agents-data-'));
  fs.writeFileSync(path.join(vault, 'Home.md'), '# Home\n\nSee [[Plan]].\n');
  fs.writeFileSync(path.join(vault, 'Plan.md'), '# Plan\n');
  session = await AppSession.start({ env: { XDG_DATA_HOME: dataHome, VELLORAN_PICK_FOLDER: vault } });
  await session.waitFor('return document.querySelector(".appShell:not(.starting)") !== null', 20000);
  await session.waitFor('return document.querySelector(".setupWizardModal") !== null');
  await click('.setupWizardModal .primaryButton');
  await session.waitFor('return [...document.querySelectorAll(".noteItem")].length === 2');
  await click('.setupWizardModal button[aria-label="Close setup"]');
});

after(async () => {
  await session?.stop();
  for (const folder of [vault, dataHome]) if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test('the Agent contract button writes a managed AGENTS.md that joins the notes', async () => {
  await session.waitFor('return document.querySelector(".agentStatus")?.textContent === "Missing — create vault AGENTS.md"');
  await clickAgentButton('Agent contract');
  await session.waitFor('return document.querySelector(".agentNotice")?.textContent === "Created vault-root AGENTS.md"');
  const text = fs.readFileSync(path.join(vault, 'AGENTS.md'), 'utf8');
  assert.match(text, /^---\nid: velloran-vault-agent-contract\n/);
  assert.match(text, new RegExp(`# Agent contract — ${path.basename(vault)}\n`));
  await session.waitFor('return [...document.querySelectorAll(".noteItem")].some((row) => row.textContent.includes("AGENTS.md"))');
  await session.waitFor('return document.querySelector(".agentStatus")?.textContent === "Root AGENTS.md (Velloran-managed)"');
});

test('Copy MCP JSON copies a configuration whose command serves the vault', async () => {
  await clickAgentButton('Copy MCP JSON');
  await session.waitFor('return document.querySelector(".agentNotice")?.textContent === "MCP config copied"');
  const copied = await session.executeAsync('const done = arguments[0]; navigator.clipboard.readText().then(done, (error) => done("failed: " + error));');
  assert.ok(copied.endsWith('}\n'), copied);
  const servers = JSON.parse(copied).mcpServers;
  const [name] = Object.keys(servers);
  assert.match(name, /^velloran-velloran-agents-vault-/);
  const { command, args, env } = servers[name];
  assert.equal(env.VELLORAN_VAULT_DIR, vault);
  assert.ok(fs.existsSync(args[0]) && args[0].endsWith('/scripts/velloran-mcp.mjs'), args[0]);
  assert.equal(await notice(), 'MCP config copied');

  const client = new Client({ name: 'agent-host', version: '1' });
  await client.connect(new StdioClientTransport({ command, args, env: { PATH: process.env.PATH, ...env }, stderr: 'inherit' }));
  try {
    const listed = await call(client, 'list_notes');
    assert.deepEqual(listed.items.map((note) => note.path), ['AGENTS.md', 'Home.md', 'Plan.md']);
  } finally {
    await client.close();
  }
});
