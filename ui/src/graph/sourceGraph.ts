import { IndexedGraph } from './graphIndex';
import { extensionBucket } from './graphModel';
import { charSum, rootPath, titleKey } from './keys';
import { noteNodeId } from './noteGraph';
import { addCode } from './sourceCode';
import { addDocument } from './sourceDocuments';
import { EdgeMap, fileNodeId, fullPath, NodeMap, repoEdge, type SourceGraphContext } from './sourceGraphParts';
import { addManifest } from './sourceManifests';
import type { SourceFileRecord } from './sourceTypes';
import type { FileMeta, FolderMeta, KnowledgeGraph, Note } from './types';

const ROOT_FOLDER_ID = 'folder:';

/**
 * The source graph of a source root: its folders and files, and from the records that carry
 * contents, document headings and links, manifests and their dependencies, symbols, imports and
 * calls. Edges to notes are resolved by `titleKey` against the notes given.
 */
export function buildSourceGraph(
  files: readonly SourceFileRecord[],
  sourceRoot: string,
  notes: readonly Note[],
): IndexedGraph {
  const idsDecompose = pathsDecompose(files);
  const context: SourceGraphContext = {
    rootPath: rootPath(sourceRoot),
    nodes: new NodeMap(idsDecompose),
    edges: new EdgeMap(idsDecompose),
    fileIds: new Map(),
    noteIds: new Map(notes.map((note) => [titleKey(note.title), noteNodeId(note.id)])),
  };
  addRootFolder(context);
  for (const file of files) addFile(context, file);
  for (const file of files) {
    if (file.content === null || file.content === undefined) continue;
    const document = { relativePath: file.path, fileId: fileNodeId(file.path), content: file.content };
    if (file.extension === 'md' || file.path.endsWith('AGENTS.md')) addDocument(context, document);
    else if (file.path.endsWith('package.json')) addManifest(context, document);
  }
  addCode(context, files);
  return new IndexedGraph(context.nodes.values(), context.edges.values());
}

/** Whether no relative path holds ":" or appears twice, so that ids split back into their parts. */
function pathsDecompose(files: readonly SourceFileRecord[]): boolean {
  const seen = new Set<string>();
  for (const file of files) {
    if (file.path.includes(':') || seen.has(file.path)) return false;
    seen.add(file.path);
  }
  return true;
}

/** The number of `symbol` and `component` nodes of a graph. */
export function countSymbolNodes(graph: KnowledgeGraph): number {
  let count = 0;
  for (const node of graph.nodes) if (node.type === 'symbol' || node.type === 'component') count += 1;
  return count;
}

function addRootFolder(context: SourceGraphContext): void {
  const root = context.rootPath;
  const meta: FolderMeta = { origin: 'repo', root };
  context.nodes.addNew({
    id: ROOT_FOLDER_ID,
    type: 'folder',
    label: root.slice(root.lastIndexOf('/') + 1) || 'Repository',
    path: root,
    sourcePath: root,
    community: 8,
    communityName: 'Repository',
    meta,
  });
}

/** The file's folders (each added once, with its `contains` edge) and the file itself. */
function addFile(context: SourceGraphContext, file: SourceFileRecord): void {
  const segments = file.path.split('/').filter((segment) => segment !== '');
  let parentId = ROOT_FOLDER_ID;
  let directory = '';
  for (let index = 0; index < segments.length - 1; index += 1) {
    directory = directory === '' ? segments[index] : `${directory}/${segments[index]}`;
    const folderId = `folder:${directory}`;
    // A folder's parent never changes, so a folder seen before already has its edge.
    if (!context.nodes.has(folderId)) {
      context.nodes.addNew(folderNode(context, folderId, directory, segments[index]));
      context.edges.add(repoEdge(parentId, 'contains', folderId, context.rootPath));
    }
    parentId = folderId;
  }
  const id = fileNodeId(file.path);
  const extension = file.extension ?? '';
  const path = fullPath(context, file.path);
  const meta: FileMeta = { origin: 'repo', extension, sizeBytes: file.sizeBytes, modifiedMs: file.modifiedMs };
  context.nodes.put({
    id,
    type: 'file',
    label: segments.length > 0 ? segments[segments.length - 1] : file.path,
    path,
    sourcePath: path,
    community: extensionBucket(extension),
    communityName: extension === '' ? 'Files' : `.${extension}`,
    meta,
  });
  context.edges.add(repoEdge(parentId, 'contains', id, context.rootPath));
  context.fileIds.set(file.path, id);
}

function folderNode(context: SourceGraphContext, id: string, directory: string, name: string) {
  const path = fullPath(context, directory);
  const meta: FolderMeta = { origin: 'repo', root: context.rootPath };
  return {
    id,
    type: 'folder' as const,
    label: name,
    path,
    sourcePath: path,
    community: charSum(directory) % 8,
    communityName: 'Repository Folders',
    meta,
  };
}
