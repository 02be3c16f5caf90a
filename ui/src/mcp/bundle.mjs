// Bundles the MCP server into one self-contained ES module for Node 18 or newer:
// node src/mcp/bundle.mjs <output file>
import { build } from 'esbuild';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const outfile = process.argv[2];
if (!outfile) {
  console.error('usage: node bundle.mjs <output file>');
  process.exit(2);
}

await build({
  entryPoints: [path.join(here, 'main.ts')],
  outfile,
  bundle: true,
  platform: 'node',
  format: 'esm',
  target: 'node18',
  legalComments: 'none',
  logLevel: 'warning',
  // Packages written as CommonJS call require(); an ES module has none of its own.
  banner: {
    js: "#!/usr/bin/env node\nimport { createRequire as __velloranRequire } from 'node:module';\nconst require = __velloranRequire(import.meta.url);",
  },
});
