// Node colours shared by the graph views: one palette entry per community bucket.

import { charSum, type GraphNode } from '../../graph';

export const GRAPH_PALETTE = [
  '#4E79A7',
  '#F28E2B',
  '#E15759',
  '#76B7B2',
  '#59A14F',
  '#EDC948',
  '#B07AA1',
  '#FF9DA7',
  '#9C755F',
  '#BAB0AC',
] as const;

/** The node's colour index: its community, else a bucket of its type's character sum. */
export function colourIndex(node: Pick<GraphNode, 'community' | 'type'>): number {
  const community: unknown = node.community;
  if (typeof community === 'number' && Number.isFinite(community)) return Math.abs(community);
  return charSum(String(node.type ?? '')) % GRAPH_PALETTE.length;
}

export function paletteColour(index: number): string {
  return GRAPH_PALETTE[Math.abs(Math.trunc(index)) % GRAPH_PALETTE.length];
}
