import { directoryOf, fullPath, repoEdge, type SourceGraphContext } from './sourceGraphParts';
import type { DependencyPackageMeta, ManifestPackageMeta } from './types';

const DEPENDENCY_SECTIONS = ['dependencies', 'devDependencies', 'peerDependencies', 'optionalDependencies'] as const;

type JsonObject = Record<string, unknown>;

/** A package manifest of the source root. */
export interface ManifestFile {
  relativePath: string;
  fileId: string;
  content: string;
}

/**
 * Adds the package a manifest declares and the packages it depends on. A manifest that is not
 * JSON, whose top level is not an object, or whose `name` is not text yields nothing, so one
 * broken manifest never costs the rest of the graph.
 */
export function addManifest(context: SourceGraphContext, manifest: ManifestFile): void {
  const data = parseManifest(manifest.content);
  if (data === null) return;
  const directory = directoryOf(manifest.relativePath);
  const manifestPath = fullPath(context, manifest.relativePath);
  const name = packageName(data.name as string | undefined, directory);
  const packageId = `package:${name}`;
  const meta: ManifestPackageMeta = { origin: 'repo', version: versionText(data.version) ?? '', manifest: manifest.relativePath };
  // A later manifest of the same name, or one named by an earlier manifest's dependencies, is replaced.
  context.nodes.put({
    id: packageId,
    type: 'package',
    label: name,
    path: directory,
    sourcePath: manifestPath,
    community: 10,
    communityName: 'Packages',
    meta,
  });
  context.edges.add(repoEdge(manifest.fileId, 'documents', packageId, manifestPath));
  for (const section of DEPENDENCY_SECTIONS) {
    const entries = data[section];
    if (!isObject(entries)) continue;
    for (const [dependency, version] of Object.entries(entries)) {
      const dependencyId = addDependencyPackage(context, dependency, manifestPath, versionText(version));
      context.edges.add(repoEdge(packageId, 'depends_on', dependencyId, manifestPath, { sourceLine: section }));
    }
  }
}

/** The manifest's top-level object, or null when it is not JSON, not an object, or has a `name` that is not text. */
function parseManifest(content: string): JsonObject | null {
  let data: unknown;
  try {
    data = JSON.parse(content);
  } catch {
    return null;
  }
  if (!isObject(data)) return null;
  if (data.name !== undefined && typeof data.name !== 'string') return null;
  return data;
}

function isObject(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The manifest's own name, else its folder's name, else "root-package" at the root. */
function packageName(declared: string | undefined, directory: string): string {
  const name = declared?.trim();
  if (name) return name;
  const folder = directory.slice(directory.lastIndexOf('/') + 1);
  if (folder) return folder;
  return directory === '' ? 'root-package' : 'package';
}

/** A version written as a JSON text, number or boolean, as it reads; nothing for other values. */
function versionText(value: unknown): string | undefined {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return undefined;
}

/**
 * Adds a package the root depends on unless a node with its id exists (the first file that
 * names it keeps it); returns its id.
 */
export function addDependencyPackage(context: SourceGraphContext, name: string, namedIn: string, version?: string): string {
  const id = `package:${name}`;
  const meta: DependencyPackageMeta = { origin: 'repo', dependency: true };
  if (version !== undefined) meta.version = version;
  context.nodes.addNew({
    id,
    type: 'package',
    label: name,
    sourcePath: namedIn,
    community: 11,
    communityName: 'Dependencies',
    meta,
  });
  return id;
}
