// Which nodes carry a label, and what the label and the tooltip say.

import type { GraphNode } from '../../graph';

/** Labels longer than this are cut to LABEL_KEEP characters and an ellipsis. */
export const LABEL_MAX = 26;
export const LABEL_KEEP = 24;
/** Graphs up to this size label every node (when zoomed in) and the focus's neighbours. */
export const SMALL_GRAPH_LABELS = 120;
/** Above this scale, nodes other than the focus and its kin are labelled too. */
export const LABEL_ZOOM = 0.85;
/** In a larger graph, only nodes with at least this share of the largest degree are labelled when zoomed in. */
export const HUB_LABEL_SHARE = 0.4;

export function truncateLabel(label: string): string {
  return label.length > LABEL_MAX ? `${label.slice(0, LABEL_KEEP)}…` : label;
}

/** What is known about a node when deciding on its label. */
export interface LabelContext {
  /** Selected, active, the focus or highlighted. */
  prominent: boolean;
  neighbourOfFocus: boolean;
  degree: number;
  maxDegree: number;
  nodeCount: number;
  k: number;
}

/** Whether a node is labelled while labels are on. */
export function isLabelled(c: LabelContext): boolean {
  if (c.prominent) return true;
  const small = c.nodeCount <= SMALL_GRAPH_LABELS;
  if (small && c.neighbourOfFocus) return true;
  if (c.k <= LABEL_ZOOM) return false;
  return small || c.degree >= HUB_LABEL_SHARE * c.maxDegree;
}

/** The tooltip's two lines: the label, and the type (when the graph knows the node) with the link count. */
export function tooltipLines(label: string, node: GraphNode | undefined, degree: number): [string, string] {
  const links = `${degree} ${degree === 1 ? 'link' : 'links'}`;
  return [label, node ? `${node.type} · ${links}` : links];
}
