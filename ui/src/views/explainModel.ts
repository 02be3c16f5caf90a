// What the panel shows about a view: the inspected node or edge, its connections, the
// community legend, the path line, the header numbers and the inspector card's lines.

import { communityKey, graphStats, type GraphEdge, type GraphViewResult, type KnowledgeGraph, type NodeWithDegree } from '../graph';
import { compareText } from '../graph/collation';
import { lastSegment } from '../workspace/paths';
import type { GraphOrigin } from '../workspace/prefs';

export interface DrawnGraph {
  nodes: NodeWithDegree[];
  edges: GraphEdge[];
}

export const MAX_CONNECTIONS = 8;
export const NO_SELECTION_TEXT = 'Select a node or edge to inspect its source-backed relationship.';
export const NO_PATH_TEXT = 'No path in the visible graph.';
export const CHOOSE_PATH_TEXT = 'Choose two nodes to trace a relationship path.';
export const NO_CONNECTIONS_TEXT = 'No visible connections in this graph view.';

/** The node the Explain column shows: the selected one, else the active note's, else the first. */
export function inspectedNode(drawn: DrawnGraph, selectedNodeId: string | null, activeNodeId: string | null): NodeWithDegree | null {
  const byId = (id: string | null) => (id ? drawn.nodes.find((node) => node.id === id) : undefined);
  return byId(selectedNodeId) ?? byId(activeNodeId) ?? drawn.nodes[0] ?? null;
}

export function inspectedEdge(drawn: DrawnGraph, selectedEdgeId: string | null): GraphEdge | null {
  return selectedEdgeId ? (drawn.edges.find((edge) => edge.id === selectedEdgeId) ?? null) : null;
}

/** The drawn edges at a node, in graph order. */
export function connectionsOf(drawn: DrawnGraph, nodeId: string | null): GraphEdge[] {
  if (!nodeId) return [];
  return drawn.edges.filter((edge) => edge.source === nodeId || edge.target === nodeId);
}

/** A node's path as the Explain column and the hub rows show it. */
export function nodePathText(node: { path?: string; sourcePath?: string }): string {
  return node.path || node.sourcePath || 'generated';
}

export function hubPathText(node: { path?: string; sourcePath?: string }): string {
  return node.sourcePath || node.path || 'generated';
}

export interface LegendEntry {
  key: string;
  label: string;
  count: number;
}

/** One entry per community of the filtered graph, largest first, then by label. */
export function communityLegend(filtered: KnowledgeGraph): LegendEntry[] {
  const entries = new Map<string, LegendEntry>();
  for (const node of filtered.nodes) {
    const key = communityKey(node);
    const label = node.communityName || (Number.isFinite(node.community) ? `Community ${node.community}` : node.type);
    const entry = entries.get(key);
    if (entry) {
      entry.count += 1;
      entry.label = label;
    } else {
      entries.set(key, { key, label, count: 1 });
    }
  }
  return [...entries.values()].sort((a, b) => b.count - a.count || compareText(a.label, b.label));
}

/** The line under the path selects. */
export function pathText(view: GraphViewResult | null): { text: string; found: boolean } {
  const path = view?.path ?? null;
  if (path === null) return { text: CHOOSE_PATH_TEXT, found: false };
  if (!path.found) return { text: NO_PATH_TEXT, found: false };
  return { text: path.nodes.map((node) => node.label).join(' -> '), found: true };
}

/** "+12 more neighbors hidden from view.", or null without hidden neighbours. */
export function overflowText(view: GraphViewResult | null, nodeId: string | null): string | null {
  const count = nodeId ? view?.overflowByNodeId[nodeId] : undefined;
  return count ? `+${count.toLocaleString()} more neighbors hidden from view.` : null;
}

/** The header's statistics, one text per item. */
export function headerStats(draw: KnowledgeGraph, total: number): string[] {
  const stats = graphStats(draw);
  return [
    `view ${stats.nodes.toLocaleString()}`,
    `index ${total.toLocaleString()}`,
    `${stats.extracted} extracted`,
    `${stats.inferred} inferred`,
    `${stats.communities} groups`,
  ];
}

/** The dialog's title: the source root's folder, else the vault's, else "Connections". */
export function graphTitle(sourceRoot: string | null, vaultPath: string | null): string {
  return (sourceRoot && lastSegment(sourceRoot)) || (vaultPath && lastSegment(vaultPath)) || 'Connections';
}

/** The inspector card's origin text. */
export function originText(origin: GraphOrigin): string {
  return origin === 'all' ? 'Notes + repo' : origin;
}
