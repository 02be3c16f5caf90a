// velloran-mcp: serves the vault named by VELLORAN_VAULT_DIR (and, read only, the source root
// named by VELLORAN_PROJECT_DIR) to an MCP client on stdin and stdout.

import fs from 'node:fs';
import { fileURLToPath } from 'node:url';
import { findHeadless } from './headless';
import { LineTransport } from './lineTransport';
import { createServer } from './server';

function fatal(message: string): never {
  process.stderr.write(`velloran-mcp: ${message}\n`);
  process.exit(2);
}

async function main(): Promise<void> {
  const vault = process.env.VELLORAN_VAULT_DIR;
  if (!vault) fatal('VELLORAN_VAULT_DIR is not set');
  if (!fs.statSync(vault, { throwIfNoEntry: false })?.isDirectory()) fatal(`vault is not a directory: ${vault}`);
  const project = process.env.VELLORAN_PROJECT_DIR || null;
  const runner = findHeadless(fileURLToPath(import.meta.url), process.env);
  const server = createServer({ vault, project, runner });
  // A failure inside a handler is answered as a tool error; anything that escapes is reported
  // and the server goes on serving the other requests.
  process.on('uncaughtException', (error) => process.stderr.write(`velloran-mcp: ${String(error)}\n`));
  process.on('unhandledRejection', (error) => process.stderr.write(`velloran-mcp: ${String(error)}\n`));
  await server.connect(new LineTransport());
}

void main();
