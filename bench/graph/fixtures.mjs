// Seeded generators of a realistic vault and of a source graph of a chosen size.

import { importTypeScript } from '../lib/typescript.mjs';

/** A small, fast, seeded generator of numbers in [0, 1): the one the 2D layout seeds with. */
export const { seededRandom } = await importTypeScript('src/views/canvas/random.ts');

const SYLLABLES = ['ka', 'lo', 'ren', 'vi', 'sta', 'mor', 'el', 'dan', 'ti', 'qua', 'bri', 'on', 'sel', 'ru', 'nex', 'pa'];
const TYPES = ['decision', 'architecture', 'feature', 'artifact', 'meeting'];
const NOTE_SIZE = 2048;

function makeWords(random, count) {
  const words = new Set();
  while (words.size < count) {
    let word = '';
    const length = 2 + Math.floor(random() * 3);
    for (let i = 0; i < length; i += 1) word += SYLLABLES[Math.floor(random() * SYLLABLES.length)];
    words.add(word);
  }
  return [...words];
}

/**
 * Notes of about 2 KB: optional frontmatter, headings, prose, wikilinks (mostly to nearby or
 * popular notes, some with heading or alias, some to missing titles) and tags from a skewed pool.
 */
export function generateVault(count, seed = 7) {
  const random = seededRandom(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const words = makeWords(random, 600);
  const folders = makeWords(random, 24).map((word) => word[0].toUpperCase() + word.slice(1));
  const tags = makeWords(random, 400).map((word, i) => (i % 5 === 0 ? `project/${word}` : word));
  const titles = Array.from({ length: count }, (_, i) => `${pick(words)} ${pick(words)} ${i}`);
  const skewedTag = () => tags[Math.floor(random() * random() * tags.length)];
  const linkTarget = (index) => {
    const roll = random();
    if (roll < 0.1) return `Missing ${pick(words)}`;
    if (roll < 0.3) return titles[Math.floor(random() * random() * 200)];
    const near = index + Math.floor((random() - 0.5) * 400);
    return titles[Math.min(count - 1, Math.max(0, near))];
  };
  return titles.map((title, index) => {
    const parts = [];
    if (random() < 0.3) parts.push(`---\ntype: ${pick(TYPES)}\ntags:\n  - ${skewedTag()}\n---\n`);
    parts.push(`# ${title}\n\n`);
    let length = parts.join('').length;
    let links = 0;
    while (length < NOTE_SIZE) {
      let piece;
      const roll = random();
      if (roll < 0.012 && links < 4) {
        const target = linkTarget(index);
        const suffix = random() < 0.2 ? `#${pick(words)}` : random() < 0.2 ? `|${pick(words)}` : '';
        piece = `[[${target}${suffix}]] `;
        links += 1;
      } else if (roll < 0.022) piece = `#${skewedTag()} `;
      else if (roll < 0.03) piece = `\n\n## ${pick(words)} ${pick(words)}\n\n`;
      else if (roll < 0.09) piece = `${pick(words)}.\n`;
      else piece = `${pick(words)} `;
      parts.push(piece);
      length += piece.length;
    }
    const path = `${folders[index % folders.length]}/${title}.md`;
    return { id: path, title, path, content: parts.join(''), updatedAt: '2024-01-01T00:00:00.000Z' };
  });
}

/**
 * A source graph with exactly `nodeCount` nodes and `edgeCount` edges, shaped like a repository:
 * folders, files, symbols, documentation headings and packages, joined by contains, defines,
 * imports, calls, documents and depends_on edges.
 */
export function generateSourceGraph(nodeCount, edgeCount, seed = 11) {
  const random = seededRandom(seed);
  const root = '/home/dev/project';
  const nodes = [];
  const edges = [];
  const folderCount = Math.max(1, Math.round(nodeCount * 0.02));
  const fileCount = Math.round(nodeCount * 0.2);
  const packageCount = Math.round(nodeCount * 0.01);
  const headingCount = Math.round(nodeCount * 0.05);
  const symbolCount = nodeCount - folderCount - fileCount - packageCount - headingCount;
  const repo = (node) => nodes.push({ ...node, meta: { origin: 'repo', ...node.meta } });
  const edge = (source, type, target, provenance = 'extracted', confidence = 1, extra = '') =>
    edges.push({ id: `edge:${source}:${type}:${target}${extra}`, source, target, type, provenance, confidence, sourcePath: root });

  const folders = ['folder:'];
  repo({ id: 'folder:', type: 'folder', label: 'project', path: root, sourcePath: root, community: 8, communityName: 'Repository', meta: { root } });
  for (let i = 1; i < folderCount; i += 1) {
    const parent = folders[Math.floor(random() * folders.length)].slice('folder:'.length);
    const relative = parent ? `${parent}/dir${i}` : `dir${i}`;
    folders.push(`folder:${relative}`);
    repo({ id: `folder:${relative}`, type: 'folder', label: `dir${i}`, path: `${root}/${relative}`, sourcePath: `${root}/${relative}`, community: i % 8, communityName: 'Repository Folders', meta: { root } });
    edge(`folder:${parent}`, 'contains', `folder:${relative}`);
  }
  const files = [];
  for (let i = 0; i < fileCount; i += 1) {
    const folder = folders[Math.floor(random() * folders.length)].slice('folder:'.length);
    const extension = random() < 0.1 ? 'md' : 'ts';
    const relative = `${folder ? `${folder}/` : ''}file${i}.${extension}`;
    files.push(`file:${relative}`);
    repo({ id: `file:${relative}`, type: 'file', label: `file${i}.${extension}`, path: `${root}/${relative}`, sourcePath: `${root}/${relative}`, community: i % 8, communityName: `.${extension}`, meta: { extension, sizeBytes: 2000, modifiedMs: 0 } });
    edge(`folder:${folder}`, 'contains', `file:${relative}`);
  }
  const symbols = [];
  for (let i = 0; i < symbolCount; i += 1) {
    const file = files[Math.floor(random() * files.length)];
    const relative = file.slice('file:'.length);
    const id = `symbol:${relative}#fn${i}`;
    symbols.push(id);
    repo({ id, type: 'symbol', label: `fn${i}`, path: `${relative}#fn${i}`, sourcePath: `${root}/${relative}`, sourceLine: String(1 + (i % 300)), community: i % 8, communityName: 'Symbols', meta: { symbolKind: 'function', file: relative } });
    edge(file, 'defines', id);
  }
  for (let i = 0; i < headingCount; i += 1) {
    const file = files[Math.floor(random() * files.length)];
    const id = `artifact:${file.slice('file:'.length)}#h${i}`;
    repo({ id, type: 'artifact', label: `Heading ${i}`, path: id.slice('artifact:'.length), sourcePath: root, sourceLine: '1', community: i % 8, communityName: 'Repo Docs', meta: { headingDepth: 2 } });
    edge(file, 'documents', id);
  }
  const packages = [];
  for (let i = 0; i < packageCount; i += 1) {
    packages.push(`package:pkg${i}`);
    repo({ id: `package:pkg${i}`, type: 'package', label: `pkg${i}`, sourcePath: root, community: 11, communityName: 'Dependencies', meta: { dependency: true } });
  }
  const pickFrom = (list) => list[Math.floor(random() * list.length)];
  let extra = 0;
  while (edges.length < edgeCount) {
    const roll = random();
    extra += 1;
    if (roll < 0.45) edge(pickFrom(symbols), 'calls', pickFrom(symbols), 'inferred', 0.68, `:${extra}`);
    else if (roll < 0.85) edge(pickFrom(files), 'imports', pickFrom(files), 'extracted', 1, `:m${extra}`);
    else if (roll < 0.97) edge(pickFrom(files), 'imports', pickFrom(packages), 'extracted', 1, `:p${extra}`);
    else edge(pickFrom(packages), 'depends_on', pickFrom(packages));
  }
  edges.length = edgeCount;
  return { nodes, edges };
}
