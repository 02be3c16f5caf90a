// What the 3D view decides on top of the force-graph component: the records it hands over,
// node sizes, colours and opacities, label texts, link styles and the camera's focus point.
// Pure: the component and the scene objects are made in ForceGraph3DNetwork.tsx.

import type { GraphEdge, GraphNode, KnowledgeGraph } from '../../graph';
import { colourIndex, paletteColour } from '../canvas';
import type { LayoutPositions } from '../engineProps';

export const REL_SIZE = 3.2;
export const LABEL_MAX = 28;
export const LABEL_KEEP = 26;

export interface ForceNode {
  id: string;
  name: string;
  community: number;
  degree: number;
  val: number;
  x?: number;
  y?: number;
  z?: number;
}

export interface ForceLink {
  id: string;
  source: string;
  target: string;
  extracted: boolean;
}

export interface ForceGraphData {
  nodes: ForceNode[];
  links: ForceLink[];
}

/** The community a node is coloured by: the 2D view's colour index without its fraction. */
export function communityIndex(node: Pick<GraphNode, 'type' | 'community'>): number {
  return Math.trunc(colourIndex(node));
}

/** The size value of a node of a degree. */
export function sizeValue(degree: number): number {
  return Math.max(1, 1 + Math.sqrt(degree));
}

/** The sphere radius for a size value. */
export function nodeRadius(val: number): number {
  return Math.cbrt(Math.max(0.2, val)) * REL_SIZE;
}

/** The records handed to the component; nodes with a saved x and y start there. */
export function buildForceData(graph: KnowledgeGraph, saved: LayoutPositions | null): ForceGraphData {
  const ids = new Set(graph.nodes.map((node) => node.id));
  const degrees = new Map<string, number>();
  const links: ForceLink[] = [];
  for (const edge of graph.edges) {
    if (!ids.has(edge.source) || !ids.has(edge.target)) continue;
    degrees.set(edge.source, (degrees.get(edge.source) ?? 0) + 1);
    degrees.set(edge.target, (degrees.get(edge.target) ?? 0) + 1);
    links.push({ id: edge.id, source: edge.source, target: edge.target, extracted: edge.provenance === 'extracted' });
  }
  const nodes = graph.nodes.map((node): ForceNode => {
    const degree = degrees.get(node.id) ?? 0;
    const record: ForceNode = { id: node.id, name: node.label, community: communityIndex(node), degree, val: sizeValue(degree) };
    const position = saved?.get(node.id);
    if (position && Number.isFinite(position.x) && Number.isFinite(position.y)) {
      record.x = position.x;
      record.y = position.y;
      record.z = Number.isFinite(position.z) ? position.z : 0;
    }
    return record;
  });
  return { nodes, links };
}

/** Changes when the set of nodes or the number of links changes. */
export function structureKey(data: ForceGraphData): string {
  const ids = data.nodes.map((node) => node.id).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  return `${ids.join('\0')}#${data.links.length}`;
}

export interface Appearance {
  activeNodeId: string | null;
  selectedNodeId: string | null;
  highlightedNodeIds: ReadonlySet<string>;
  showLabels: boolean;
}

/** Changes whenever the node scene objects must be made again. */
export function appearanceKey(appearance: Appearance): string {
  const highlighted = [...appearance.highlightedNodeIds].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0)).join('\0');
  return [appearance.activeNodeId ?? '', appearance.selectedNodeId ?? '', highlighted, appearance.showLabels ? '1' : '0'].join('|');
}

export interface NodeLook {
  colour: string;
  opacity: number;
}

export function nodeLook(node: ForceNode, appearance: Appearance): NodeLook {
  if (node.id === appearance.selectedNodeId) return { colour: '#f8fafc', opacity: 1 };
  if (node.id === appearance.activeNodeId) return { colour: '#38bdf8', opacity: 1 };
  if (appearance.highlightedNodeIds.size > 0) {
    return appearance.highlightedNodeIds.has(node.id) ? { colour: '#fbbf24', opacity: 1 } : { colour: '#94a3b8', opacity: 0.28 };
  }
  return { colour: paletteColour(node.community), opacity: 0.92 };
}

export interface LabelLook {
  text: string;
  colour: string;
  weight: '600' | '500';
  height: number;
  /** Above the sphere's centre. */
  offset: number;
}

/** The label sprite's text and style. */
export function labelLook(node: ForceNode, appearance: Appearance): LabelLook {
  const name = node.name || node.id;
  const text = name.length > LABEL_MAX ? `${name.slice(0, LABEL_KEEP)}…` : name;
  const highlighted = appearance.highlightedNodeIds.has(node.id);
  const emphasised = highlighted || node.id === appearance.selectedNodeId || node.id === appearance.activeNodeId;
  const dim = appearance.highlightedNodeIds.size > 0 && !emphasised;
  return {
    text,
    colour: dim ? 'rgba(148, 163, 184, 0.55)' : '#e8eef8',
    weight: emphasised ? '600' : '500',
    height: Math.min(5.2, Math.max(2.6, 2.2 + Math.sqrt(Math.max(1, node.degree)) * 0.4)),
    offset: Math.max(4.5, node.val * 3.4 + 2.2),
  };
}

export interface LinkMarks {
  selectedEdgeId: string | null;
  highlightedEdgeIds: ReadonlySet<string>;
}

export function linkColour(link: ForceLink, marks: LinkMarks): string {
  if (link.id === marks.selectedEdgeId) return '#f8fafc';
  if (marks.highlightedEdgeIds.has(link.id)) return '#fbbf24';
  if (marks.highlightedEdgeIds.size > 0) return 'rgba(100, 116, 139, 0.2)';
  return link.extracted ? 'rgba(148, 163, 184, 0.55)' : 'rgba(148, 163, 184, 0.28)';
}

export function linkWidth(link: ForceLink, marks: LinkMarks): number {
  if (link.id === marks.selectedEdgeId || marks.highlightedEdgeIds.has(link.id)) return 2.2;
  return link.extracted ? 1.1 : 0.7;
}

export function linkParticles(link: ForceLink, marks: LinkMarks): number {
  return link.id === marks.selectedEdgeId || marks.highlightedEdgeIds.has(link.id) ? 4 : 0;
}

/** "calls · extracted", or "" for a link the graph does not hold. */
export function linkLabel(edge: GraphEdge | undefined): string {
  return edge ? `${edge.type} · ${edge.provenance}` : '';
}

/** The graph edge a clicked link stands for: by id, else the first edge between its ends. */
export function edgeOfLink(edges: readonly GraphEdge[], link: { id?: string; source: unknown; target: unknown }): GraphEdge | undefined {
  if (link.id) return edges.find((edge) => edge.id === link.id);
  const a = endId(link.source);
  const b = endId(link.target);
  return edges.find((edge) => (edge.source === a && edge.target === b) || (edge.source === b && edge.target === a));
}

/** A link end as the component holds it: the id at first, the node record once it has started. */
export function endId(end: unknown): string {
  return typeof end === 'object' && end !== null ? String((end as { id?: unknown }).id) : String(end);
}

export interface Vec3 {
  x: number;
  y: number;
  z: number;
}

const DEFAULT_CAMERA: Vec3 = { x: 0, y: 0, z: 400 };

function finite(point: Partial<Vec3> | null | undefined): point is Vec3 {
  return !!point && Number.isFinite(point.x) && Number.isFinite(point.y) && Number.isFinite(point.z);
}

/**
 * Where the camera goes to look at a node: along the line from the node to the camera, at the
 * ideal distance when farther, never nearer than the minimum. Null when the node has no position.
 */
export function cameraFocus(camera: Partial<Vec3> | null, node: { x?: number; y?: number; z?: number; val?: number }): Vec3 | null {
  if (!finite(node as Partial<Vec3>)) return null;
  const target = node as Vec3;
  const from = finite(camera) ? camera : DEFAULT_CAMERA;
  const s = nodeRadius(node.val ?? 1);
  const minimum = Math.max(28, 10 * s);
  const ideal = Math.max(minimum, Math.max(56, 18 * s));
  let direction: Vec3 = { x: from.x - target.x, y: from.y - target.y, z: from.z - target.z };
  let length = Math.hypot(direction.x, direction.y, direction.z);
  if (!Number.isFinite(length) || length < 0.00001) {
    direction = { x: 0, y: 0, z: 1 };
    length = 1;
  }
  const distance = Math.max(minimum, length > ideal ? ideal : length);
  const scale = distance / length;
  return { x: target.x + direction.x * scale, y: target.y + direction.y * scale, z: target.z + direction.z * scale };
}

/** The positions to commit once the simulation has cooled; null when none is known. */
export function committedPositions(nodes: readonly ForceNode[]): Map<string, { x: number; y: number; z?: number }> | null {
  const positions = new Map<string, { x: number; y: number; z?: number }>();
  for (const node of nodes) {
    if (!Number.isFinite(node.x) || !Number.isFinite(node.y)) continue;
    positions.set(node.id, Number.isFinite(node.z) ? { x: node.x!, y: node.y!, z: node.z! } : { x: node.x!, y: node.y! });
  }
  return positions.size > 0 ? positions : null;
}
