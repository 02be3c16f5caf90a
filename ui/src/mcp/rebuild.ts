// Rebuilds the graph artifact with the app's own graph modules: the note graph of the vault's
// notes merged with the source graph of the source root, written in the chunked format.

import { buildGraphArtifact, buildNoteGraph, buildSourceGraph, emptyGraph, graphStats, mergeGraphs, noteFromRecord } from '../graph';
import type { SourceGitStatus } from '../graph';
import { ARTIFACT_PATH } from './graphStore';
import { indexSourceRoot } from './headless';
import type { VaultNotes } from './vaultNotes';

export interface RebuildContext {
  notes: VaultNotes;
  /** The vault path as agents were given it (recorded in the manifest). */
  vaultPath: string;
  sourceRoot: string | null;
  runner: string | null;
  now: () => number;
}

interface SourceOptions {
  ignoreGitignore: boolean;
  indexFunctions: boolean;
}

/** The vault's indexing options from its settings file; the defaults when it has none. */
function sourceOptions(notes: VaultNotes): SourceOptions {
  try {
    const meta = JSON.parse(notes.files.readText('.velloran/workspace.json')) as Partial<SourceOptions>;
    return { ignoreGitignore: meta.ignoreGitignore === true, indexFunctions: meta.indexFunctions !== false };
  } catch {
    return { ignoreGitignore: false, indexFunctions: true };
  }
}

export async function rebuildGraph(context: RebuildContext) {
  const { notes: vault, sourceRoot, runner } = context;
  const notes = vault.list().map((record) => noteFromRecord(record, context.now));
  let sourceGraph = emptyGraph();
  let sourceGit: SourceGitStatus | null = null;
  let root: string | null = null;
  if (sourceRoot) {
    if (!runner) throw new Error('velloran-headless not found beside the script; set VELLORAN_HEADLESS');
    const options = sourceOptions(vault);
    const index = await indexSourceRoot(runner, { root: sourceRoot, includeContent: options.indexFunctions, ignoreGitignore: options.ignoreGitignore });
    root = index.root;
    sourceGit = index.git;
    sourceGraph = buildSourceGraph(index.files, index.root, notes);
  }
  const graph = mergeGraphs(buildNoteGraph(notes), sourceGraph);
  const artifact = buildGraphArtifact({ generatedAt: context.now(), vaultPath: context.vaultPath, sourceRoot: root, sourceGit, graph });
  const files = vault.files;
  files.removeTree('.velloran/graph');
  for (const chunk of artifact.chunks) files.writeText(`.velloran/${chunk.path}`, chunk.content);
  // The manifest goes last, so a reader never finds it listing chunks not yet written.
  files.writeText(ARTIFACT_PATH, artifact.manifest);
  return { ...graphStats(graph), chunks: artifact.chunks.length, sourceRoot: root, notes: notes.length };
}
