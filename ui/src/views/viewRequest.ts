// The view request the panel asks the graph query for, put together from the workspace's
// graph settings and the panel's own state.

import type { EdgeType, GraphViewRequest, NodeType, Provenance } from '../graph';
import type { UiPrefs } from '../workspace/prefs';

/** More file records than this and the draw graph is capped for scale. */
export const SCALE_FILE_COUNT = 1000;

export interface ViewRequestInputs {
  prefs: UiPrefs;
  activeNodeId: string | null;
  searchText: string;
  hiddenCommunities: readonly string[];
  /** In the order the nodes were expanded. */
  expandedNodeIds: readonly string[];
  sourceFileCount: number;
  pathSourceId: string;
  pathTargetId: string;
}

/** The request for the current settings and panel state. */
export function buildViewRequest(inputs: ViewRequestInputs): GraphViewRequest {
  const { prefs } = inputs;
  return {
    graphMode: prefs.graphMode,
    activeNodeId: inputs.activeNodeId,
    graphDepth: prefs.graphDepth,
    graphQuery: inputs.searchText,
    graphNodeType: prefs.graphNodeType as 'all' | NodeType,
    graphEdgeType: prefs.graphEdgeType as 'all' | EdgeType,
    graphProvenance: prefs.graphProvenance as 'all' | Provenance,
    graphOrigin: prefs.graphOrigin,
    hiddenCommunities: [...inputs.hiddenCommunities],
    expandedNodeIds: [...inputs.expandedNodeIds],
    shouldScale: inputs.sourceFileCount > SCALE_FILE_COUNT,
    pathSourceId: inputs.pathSourceId,
    pathTargetId: inputs.pathTargetId,
  };
}

/** The settings whose change empties the hidden communities and the expanded nodes. */
export function filtersChanged(before: UiPrefs, after: UiPrefs): boolean {
  return (
    before.graphDepth !== after.graphDepth ||
    before.graphEdgeType !== after.graphEdgeType ||
    before.graphMode !== after.graphMode ||
    before.graphNodeType !== after.graphNodeType ||
    before.graphOrigin !== after.graphOrigin ||
    before.graphProvenance !== after.graphProvenance
  );
}
