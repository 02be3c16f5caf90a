import { indexFromIds, IndexedGraph } from './graphIndex';
import { charSum } from './keys';
import { mergedIndex } from './mergedIndex';
import type { GraphNode, NodeOrigin } from './types';

/** A graph with no nodes and no edges (the source graph before a source root is attached). */
export function emptyGraph(): IndexedGraph {
  return new IndexedGraph([], []);
}

/** The first graph's nodes and edges followed by the second's; the id prefixes never meet. */
export function mergeGraphs(first: IndexedGraph, second: IndexedGraph): IndexedGraph {
  // Copied as whole lists (a spread goes item by item): the source part alone holds a
  // hundred thousand nodes and edges, merged again after every note edit.
  const nodes = first.nodes.concat(second.nodes);
  const edges = first.edges.concat(second.edges);
  // Put together when the first view asks; the unchanged part's index is reused then.
  return new IndexedGraph(nodes, edges, () => mergedIndex(first.index, second.index) ?? indexFromIds(nodes, edges));
}

const REPO_TYPES = new Set<string>(['file', 'folder', 'symbol', 'package']);

/** Whether a node comes from the source root ("repo") or from the vault. */
export function nodeOrigin(node: Pick<GraphNode, 'type' | 'meta'>): NodeOrigin {
  const origin = node.meta?.origin;
  if (origin === 'repo' || origin === 'vault') return origin;
  return REPO_TYPES.has(node.type) ? 'repo' : 'vault';
}

/** Notes under the same top folder share a bucket; notes at the vault root get 0. */
export function noteBucket(notePath: string): number {
  const slash = notePath.indexOf('/');
  return slash < 0 ? 0 : charSum(notePath.slice(0, slash)) % 8;
}

/** Files of one extension share a bucket; files without one get 9. */
export function extensionBucket(extension: string): number {
  return extension === '' ? 9 : charSum(extension) % 8;
}
