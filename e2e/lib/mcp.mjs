// The MCP server under test: the built script, the SDK's own client from the UI's packages,
// and a fixture vault with a source root beside it and a folder outside both.

import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const uiRequire = createRequire(path.join(repoRoot, 'ui', 'package.json'));

/** The bundled server: $VELLORAN_MCP_SCRIPT, else build/scripts/velloran-mcp.mjs. */
export function mcpScript() {
  return process.env.VELLORAN_MCP_SCRIPT || path.join(repoRoot, 'build', 'scripts', 'velloran-mcp.mjs');
}

export const { Client } = uiRequire('@modelcontextprotocol/sdk/client/index.js');
export const { StdioClientTransport } = uiRequire('@modelcontextprotocol/sdk/client/stdio.js');

/** Starts the server for `env` and connects the SDK client to it. */
export async function connect(env) {
  const transport = new StdioClientTransport({ command: process.execPath, args: [mcpScript()], env: { ...process.env, ...env }, stderr: 'inherit' });
  const client = new Client({ name: 'velloran-tests', version: '1.0.0' });
  await client.connect(transport);
  return client;
}

/** Calls a tool; resolves with its parsed answer, or { error } with the tool error's text. */
export async function call(client, name, args = {}) {
  const result = await client.callTool({ name, arguments: args });
  const text = result.content[0]?.text ?? '';
  return result.isError ? { error: text } : JSON.parse(text);
}

function writeTree(root, files) {
  for (const [relative, content] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, relative)), { recursive: true });
    fs.writeFileSync(path.join(root, relative), content);
  }
}

/** Every file below `root` (links not followed) with its text, for comparing before and after. */
export function snapshot(root) {
  const files = {};
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const full = path.join(folder, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.isFile()) files[path.relative(root, full)] = fs.readFileSync(full, 'utf8');
    }
  };
  walk(root);
  return files;
}

/**
 * A vault with notes that link and tag each other, a source root whose files import and call
 * each other and a document linking a note, and a folder outside both that links in the vault
 * point to (left out with `links` false, as the app's own listing would follow them).
 */
export function makeFixture({ links = true } = {}) {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), 'velloran-mcp-'));
  const vault = path.join(base, 'Vault');
  const source = path.join(base, 'source');
  const outside = path.join(base, 'outside');
  writeTree(vault, {
    'Home.md': '# Home\n\nStart with [[Plan]] and the #project.\n',
    'Plan.md': '# Plan\n\nShip the parser soon. #project #plan\n\nSee [[Home]].\n',
    'docs/Design.md': '# Design\n\nThe parser design follows [[Plan]].\n',
    'archive/attachments/skip.md': 'not a note\n',
  });
  writeTree(source, {
    'src/util.ts': 'export function helper(value: number) {\n  return value + 1;\n}\n',
    'src/main.ts': "import { helper } from './util';\n\nexport function runMain() {\n  return helper(1);\n}\n",
    'README.md': '# Source\n\nSee [[Plan]].\n',
  });
  writeTree(outside, { 'secret.md': 'outside text\n' });
  if (links) {
    fs.symlinkSync(outside, path.join(vault, 'escape'));
    fs.symlinkSync(path.join(outside, 'secret.md'), path.join(vault, 'leak.md'));
  }
  return { base, vault, source, outside, cleanup: () => fs.rmSync(base, { recursive: true, force: true }) };
}
