// How the panel's selection follows clicks, the active note and the filters. Each rule takes
// the selection and returns the next one; nothing here reads the page.

import type { GraphEdge, GraphNode } from '../graph';

export interface PanelSelection {
  selectedNodeId: string | null;
  selectedEdgeId: string | null;
  pathSourceId: string;
  pathTargetId: string;
  hiddenCommunities: readonly string[];
  /** Insertion-ordered, without repeats. */
  expandedNodeIds: readonly string[];
}

export const EMPTY_SELECTION: PanelSelection = {
  selectedNodeId: null,
  selectedEdgeId: null,
  pathSourceId: '',
  pathTargetId: '',
  hiddenCommunities: [],
  expandedNodeIds: [],
};

/** The panel opened or the active note changed: inspect the active note's node and trace from it. */
export function anchorOnActive(selection: PanelSelection, activeNodeId: string | null): PanelSelection {
  if (!activeNodeId) return selection;
  return { ...selection, selectedNodeId: activeNodeId, selectedEdgeId: null, pathSourceId: activeNodeId };
}

/** An empty path target becomes the first drawn node other than the path source. */
export function fillPathTarget(selection: PanelSelection, drawnIds: readonly string[]): PanelSelection {
  if (selection.pathTargetId !== '' || drawnIds.length <= 1) return selection;
  const target = drawnIds.find((id) => id !== selection.pathSourceId);
  return target === undefined ? selection : { ...selection, pathTargetId: target };
}

/** A filter, the mode, the depth, the origin or the search changed: everything shows again. */
export function resetVisibility(selection: PanelSelection): PanelSelection {
  if (selection.hiddenCommunities.length === 0 && selection.expandedNodeIds.length === 0) return selection;
  return { ...selection, hiddenCommunities: [], expandedNodeIds: [] };
}

/** The note list changed: an inspected edge may no longer exist. */
export function clearEdge(selection: PanelSelection): PanelSelection {
  return selection.selectedEdgeId === null ? selection : { ...selection, selectedEdgeId: null };
}

/**
 * A node was clicked: it is inspected, becomes the path source when there is none, and its
 * expansion toggles. `activateNoteId` names the note to make active, when the node is a note's.
 */
export function selectNode(selection: PanelSelection, node: GraphNode): { selection: PanelSelection; activateNoteId: string | null } {
  const expanded = selection.expandedNodeIds.includes(node.id)
    ? selection.expandedNodeIds.filter((id) => id !== node.id)
    : [...selection.expandedNodeIds, node.id];
  return {
    selection: {
      ...selection,
      selectedNodeId: node.id,
      selectedEdgeId: null,
      pathSourceId: selection.pathSourceId === '' ? node.id : selection.pathSourceId,
      expandedNodeIds: expanded,
    },
    activateNoteId: node.noteId ?? null,
  };
}

/** An edge was clicked (or chosen among the connections): it is inspected from its source. */
export function selectEdge(selection: PanelSelection, edge: GraphEdge): PanelSelection {
  return { ...selection, selectedEdgeId: edge.id, selectedNodeId: edge.source };
}

/** A click on empty canvas: back to the active note's node. */
export function clickBackground(selection: PanelSelection, activeNodeId: string | null): PanelSelection {
  return { ...selection, selectedEdgeId: null, selectedNodeId: activeNodeId };
}

/** A hub was chosen in the Explain column. */
export function chooseHub(selection: PanelSelection, nodeId: string): PanelSelection {
  return { ...selection, selectedNodeId: nodeId, selectedEdgeId: null };
}

/** Ticks or unticks one community of the legend. */
export function toggleCommunity(selection: PanelSelection, key: string): PanelSelection {
  const hidden = selection.hiddenCommunities.includes(key)
    ? selection.hiddenCommunities.filter((hiddenKey) => hiddenKey !== key)
    : [...selection.hiddenCommunities, key];
  return { ...selection, hiddenCommunities: hidden };
}

/** "Hide all" hides every legend entry; "Show all" empties the hidden set. */
export function setAllCommunities(selection: PanelSelection, hidden: readonly string[]): PanelSelection {
  return { ...selection, hiddenCommunities: [...hidden] };
}
