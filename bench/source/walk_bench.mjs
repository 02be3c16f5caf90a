#!/usr/bin/env node
// Times `index_source_root` (through velloran-headless) against ripgrep's
// single-threaded file listing and git's own listing (and, where taskset
// exists, ours again held to one core), on a generated tree of
// more than 50,000 files with nested .gitignore files and on real trees, and
// prints the ratios (median of 5 runs each, the tools taking turns).
//
//   node bench/source/walk_bench.mjs [--headless PATH] [--runs N] [--tree PATH]...
//
// The headless runner defaults to $VELLORAN_HEADLESS, then build/velloran-headless.
// Without --tree the real trees are this checkout and /usr/share.

import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const checkout = resolve(dirname(fileURLToPath(import.meta.url)), "../..");

function parseArguments(argv) {
  const options = {
    headless: process.env.VELLORAN_HEADLESS || join(checkout, "build", "velloran-headless"),
    runs: 5,
    trees: [],
  };
  for (let i = 0; i < argv.length; i += 1) {
    const value = argv[i + 1];
    if (argv[i] === "--headless") options.headless = value;
    else if (argv[i] === "--runs") options.runs = Number(value);
    else if (argv[i] === "--tree") options.trees.push(resolve(value));
    else throw new Error(`unknown argument ${argv[i]}`);
    i += 1;
  }
  if (options.trees.length === 0) options.trees = [checkout, "/usr/share"];
  return options;
}

// A fixed tree: 20 × 10 × 10 folders, each leaf with 25 source files and two
// logs (one re-included), each middle folder with an ignored gen/ folder, and
// .gitignore files at the top and in every middle folder. 50,000 files are
// kept, 54,000 exist.
function generateTree(root) {
  const stamp = join(root, ".generated");
  if (existsSync(stamp)) return;
  rmSync(root, { recursive: true, force: true });
  mkdirSync(root, { recursive: true });
  const kinds = ["ts", "tsx", "js", "c", "h", "md", "json", "py", "rs", "txt"];
  const text = "// generated for the walk benchmark\n".repeat(3);
  writeFileSync(join(root, ".gitignore"), "*.tmp\n*.log\n");
  for (let a = 0; a < 20; a += 1) {
    for (let b = 0; b < 10; b += 1) {
      const middle = join(root, `pkg${a}`, `mod${b}`);
      mkdirSync(join(middle, "gen"), { recursive: true });
      writeFileSync(join(middle, ".gitignore"), "/gen/\n!keep.log\n");
      for (let g = 0; g < 10; g += 1) writeFileSync(join(middle, "gen", `out${g}.js`), text);
      for (let c = 0; c < 10; c += 1) {
        const leaf = join(middle, `part${c}`);
        mkdirSync(leaf, { recursive: true });
        for (let f = 0; f < 25; f += 1) writeFileSync(join(leaf, `file${f}.${kinds[f % kinds.length]}`), text);
        writeFileSync(join(leaf, "debug.log"), "log\n");
        writeFileSync(join(leaf, "keep.log"), "log\n");
      }
    }
  }
  run("git", ["init", "-q", root]);
  writeFileSync(stamp, "");
}

function run(command, args, input) {
  const result = spawnSync(command, args, { input, maxBuffer: 1 << 30, encoding: "utf8" });
  if (result.error) throw result.error;
  return result;
}

function timed(command, args, input) {
  const start = process.hrtime.bigint();
  const result = run(command, args, input);
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  return { ms, result };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function isRepository(tree) {
  return run("git", ["-C", tree, "rev-parse", "--show-toplevel"]).status === 0;
}

// Each tool lists the tree; answers how many files it reported.
function tools(headless, tree, repository) {
  const request = (includeContent) =>
    JSON.stringify({ id: 1, command: "index_source_root", args: { root: tree, includeContent, ignoreGitignore: false } }) + "\n";
  const countOurs = (result) => {
    const answer = JSON.parse(result.stdout.split("\n")[0]);
    if (!answer.ok) throw new Error(`index_source_root failed: ${answer.error}`);
    return answer.result.files.length;
  };
  const countLines = (result) => result.stdout.split("\n").filter(Boolean).length;
  // ripgrep set up like the walk: hidden files listed, .gitignore, info/exclude
  // and the global excludes file honoured (also outside a repository), .ignore
  // files not read, the .git folder left out.
  const rgArgs = ["--files", "-j1", "--hidden", "--no-ignore-dot", "--no-require-git", "-g", "!.git/", tree];
  const list = [
    { name: "velloran index_source_root", command: headless, args: [], input: request(false), count: countOurs },
    { name: "rg --files -j1", command: "rg", args: rgArgs, count: countLines },
  ];
  // The walk reads file metadata on a helper thread; held to one core it
  // shows what the ratio owes to that thread.
  if (hasTaskset) {
    list.push({
      name: "velloran on one core (taskset -c 0)",
      command: "taskset",
      args: ["-c", "0", headless],
      input: request(false),
      count: countOurs,
    });
  }
  if (repository) {
    list.push({
      name: "git ls-files -co --exclude-standard",
      command: "git",
      args: ["-C", tree, "ls-files", "-co", "--exclude-standard"],
      count: countLines,
    });
    list.push({ name: "git status --porcelain (inside ours)", command: "git", args: ["-C", tree, "status", "--porcelain"], count: () => "-" });
  }
  list.push({ name: "velloran, includeContent true", command: headless, args: [], input: request(true), count: countOurs });
  return list;
}

function measure(headless, tree, runs) {
  const repository = isRepository(tree);
  const list = tools(headless, tree, repository);
  for (const tool of list) tool.count = tool.count(run(tool.command, tool.args, tool.input)); // warm the caches
  const times = list.map(() => []);
  for (let r = 0; r < runs; r += 1) {
    list.forEach((tool, i) => times[i].push(timed(tool.command, tool.args, tool.input).ms));
  }
  console.log(`\n${tree}${repository ? "" : " (not a repository)"}`);
  const medians = list.map((tool, i) => median(times[i]));
  list.forEach((tool, i) => {
    console.log(`  ${tool.name.padEnd(40)} ${medians[i].toFixed(1).padStart(8)} ms   files: ${tool.count}`);
  });
  const byName = (prefix) => medians[list.findIndex((tool) => tool.name.startsWith(prefix))];
  const ours = byName("velloran index_source_root");
  const rg = byName("rg --files");
  console.log(`  ratio to rg --files -j1:                 ${(ours / rg).toFixed(2)}x`);
  if (hasTaskset) console.log(`  ratio to rg, ours on one core:           ${(byName("velloran on one core") / rg).toFixed(2)}x`);
  if (repository) console.log(`  ratio to git ls-files -co:               ${(ours / byName("git ls-files")).toFixed(2)}x`);
}

const hasTaskset = run("sh", ["-c", "command -v taskset"]).status === 0;
const options = parseArguments(process.argv.slice(2));
if (!existsSync(options.headless)) throw new Error(`no headless runner at ${options.headless} (build it or pass --headless)`);
const generated = join(tmpdir(), "velloran-walk-bench-tree");
generateTree(generated);
console.log(`median of ${options.runs} runs; the tools take turns`);
for (const tree of [generated, ...options.trees]) measure(options.headless, tree, options.runs);
