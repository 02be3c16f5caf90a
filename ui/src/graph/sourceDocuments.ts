import { charSum, keySlug, normaliseRelativePath, titleKey } from './keys';
import { directoryOf, fullPath, repoEdge, type SourceGraphContext } from './sourceGraphParts';
import type { FileMeta, GraphNode, HeadingMeta } from './types';
import { extractWikilinks } from './wikilinks';

const HEADING = /^(#{1,6})\s+(.+?)\s*#*$/;
const MARKDOWN_LINK = /\[[^\]]+\]\(([^)#]+)(?:#[^)]+)?\)/g;
const URL_SCHEME = /^[a-z][a-z0-9+.-]*:/i;
const MD_SUFFIX = /\.md$/i;

interface Heading {
  depth: number;
  text: string;
  slug: string;
  line: number;
}

/** A Markdown document of the source root. */
export interface DocumentFile {
  relativePath: string;
  fileId: string;
  content: string;
}

/**
 * Adds a document's headings, its links to other documents and to notes, and the note its
 * title names.
 */
export function addDocument(context: SourceGraphContext, document: DocumentFile): void {
  const lines = document.content.split(/\r?\n/);
  const headings = findHeadings(lines);
  markAsDocument(context.nodes.get(document.fileId), headings.length);
  for (const heading of headings) addHeading(context, document, heading);
  addDocumentLinks(context, document, lines);
  addWikilinkReferences(context, document);
  const fileName = document.relativePath.slice(document.relativePath.lastIndexOf('/') + 1);
  const title = headings.length > 0 ? headings[0].text : fileName.replace(MD_SUFFIX, '');
  const noteId = context.noteIds.get(titleKey(title));
  if (noteId !== undefined) {
    context.edges.add(
      repoEdge(document.fileId, 'documents', noteId, fullPath(context, document.relativePath), { confidence: 0.68 }),
    );
  }
}

/** Every line that reads as a heading once trimmed; fenced blocks are not skipped. */
function findHeadings(lines: string[]): Heading[] {
  const headings: Heading[] = [];
  lines.forEach((line, index) => {
    const match = HEADING.exec(line.trim());
    if (!match) return;
    const text = match[2].trim();
    headings.push({ depth: match[1].length, text, slug: keySlug(text), line: index + 1 });
  });
  return headings;
}

function markAsDocument(fileNode: GraphNode | undefined, headingCount: number): void {
  if (!fileNode) return;
  const meta = fileNode.meta as FileMeta;
  meta.extractKind = 'markdown';
  meta.headings = headingCount;
}

/**
 * Repeated slugs share one node: the node takes the later heading, while the `documents`
 * edge, added only once, keeps the first heading's line and text.
 */
function addHeading(context: SourceGraphContext, document: DocumentFile, heading: Heading): void {
  const { relativePath } = document;
  const documentPath = fullPath(context, relativePath);
  const id = `artifact:${relativePath}#${heading.slug}`;
  const meta: HeadingMeta = { origin: 'repo', headingDepth: heading.depth };
  context.nodes.put({
    id,
    type: 'artifact',
    label: heading.text,
    path: `${relativePath}#${heading.slug}`,
    sourcePath: documentPath,
    sourceLine: String(heading.line),
    community: charSum(relativePath) % 8,
    communityName: 'Repo Docs',
    meta,
  });
  const details = { sourceLine: heading.line, heading: heading.text };
  context.edges.add(repoEdge(document.fileId, 'documents', id, documentPath, details));
  const noteId = context.noteIds.get(titleKey(heading.text));
  if (noteId !== undefined) {
    context.edges.add(repoEdge(id, 'references', noteId, documentPath, { ...details, confidence: 0.72 }));
  }
}

/** Links "[text](other.md)" to files of the root, relative to the document's folder. */
function addDocumentLinks(context: SourceGraphContext, document: DocumentFile, lines: string[]): void {
  const directory = directoryOf(document.relativePath);
  const documentPath = fullPath(context, document.relativePath);
  lines.forEach((line, index) => {
    if (!line.includes('](')) return;
    for (const match of line.matchAll(MARKDOWN_LINK)) {
      const target = match[1].trim();
      const linked = linkedPath(target, directory);
      const targetId = linked === null ? undefined : context.fileIds.get(linked);
      if (targetId === undefined) continue;
      context.edges.add(
        repoEdge(document.fileId, 'references', targetId, documentPath, { idSuffix: keySlug(target), sourceLine: index + 1 }),
      );
    }
  });
}

/**
 * The root-relative path a link target names, or null when it names no Markdown file: an empty
 * target, a URL, a target that is not ".md", or one whose percent escapes are malformed (that
 * one link is skipped rather than failing the whole document).
 */
function linkedPath(target: string, directory: string): string | null {
  if (target === '' || URL_SCHEME.test(target)) return null;
  const query = target.indexOf('?');
  let decoded: string;
  try {
    decoded = decodeURIComponent(query < 0 ? target : target.slice(0, query));
  } catch {
    return null;
  }
  const path = decoded.replace(/\\/g, '/');
  if (!path.endsWith('.md')) return null;
  return normaliseRelativePath(directory === '' ? path : `${directory}/${path}`);
}

/** Wikilinks whose target names a note, by `titleKey`. */
function addWikilinkReferences(context: SourceGraphContext, document: DocumentFile): void {
  if (!document.content.includes('[[')) return;
  const documentPath = fullPath(context, document.relativePath);
  // Repeated targets would only repeat an edge id, and the first edge with an id wins.
  for (const target of extractWikilinks(document.content)) {
    const noteId = context.noteIds.get(titleKey(target));
    if (noteId === undefined) continue;
    context.edges.add(repoEdge(document.fileId, 'references', noteId, documentPath, { idSuffix: keySlug(target) }));
  }
}
