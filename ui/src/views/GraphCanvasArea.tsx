import { Maximize, Tag } from 'lucide-react';
import { Component, lazy, Suspense, useMemo, type ReactNode } from 'react';
import type { LayoutPosition } from './engineProps';
import { CanvasGraphNetwork } from './canvas';
import { useGraphPanel, useGraphSlice } from './useGraphSlice';
import { useWorkspace } from '../workspace/useWorkspace';
const ENGINE_FAILED_TEXT = 'The 3D view could not be started. Switch to the Canvas 2D engine to explore the graph.';

const ForceGraph3DNetwork = lazy(() => import('./force3d/ForceGraph3DNetwork'));

/** Shows a message when the 3D view's code cannot be loaded or throws while drawing. */
class EngineBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  render() {
    return this.state.failed ? <p className="graphEngineMessage" role="status">{ENGINE_FAILED_TEXT}</p> : this.props.children;
  }
}

const NO_IDS: ReadonlySet<string> = new Set();

/** The drawing engine of the current setting, with the fit and labels buttons over it. */
export function GraphCanvasArea() {
  const slice = useGraphSlice();
  const engine = useWorkspace((state) => state.prefs.graphEngine);
  const view = useGraphPanel((s) => s.view);
  const selection = useGraphPanel((s) => s.selection);
  const activeNodeId = useGraphPanel((s) => s.activeNodeId);
  const showLabels = useGraphPanel((s) => s.showLabels);
  const fitRequest = useGraphPanel((s) => s.fitRequest);
  const savedLayout = useGraphPanel((s) => s.savedLayout);
  const path = view?.path;
  const highlightedNodeIds = useMemo(() => (path?.found ? new Set(path.nodes.map((node) => node.id)) : NO_IDS), [path]);
  const highlightedEdgeIds = useMemo(() => (path?.found ? new Set(path.edges.map((edge) => edge.id)) : NO_IDS), [path]);
  const graph = view?.draw ?? { nodes: [], edges: [] };
  const props = {
    graph,
    activeNodeId,
    selectedNodeId: selection.selectedNodeId,
    selectedEdgeId: selection.selectedEdgeId,
    highlightedNodeIds,
    highlightedEdgeIds,
    showLabels,
    fitRequest,
    layoutPositions: savedLayout?.nodes ?? null,
    onLayoutCommit: (positions: Map<string, LayoutPosition>) => slice.commitLayout(positions, engine),
    onSelectNode: slice.selectNode,
    onSelectEdge: slice.selectEdge,
    onBackgroundClick: slice.backgroundClick,
  };
  const labelsText = showLabels ? 'Hide node labels' : 'Show node labels';
  return (
    <div className="graphCanvas" data-engine={engine}>
      {engine === 'force3d' ? (
        <EngineBoundary>
          <Suspense fallback={<p className="graphEngineMessage">Loading 3D graph…</p>}>
            <ForceGraph3DNetwork {...props} />
          </Suspense>
        </EngineBoundary>
      ) : (
        <CanvasGraphNetwork {...props} />
      )}
      <div className="graphCanvasControls" role="toolbar" aria-label="Graph canvas controls">
        <button type="button" className="graphRoundButton" title="Zoom to fit" aria-label="Zoom to fit" onClick={() => slice.requestFit()}>
          <Maximize size={15} />
        </button>
        <button
          type="button"
          className={`graphRoundButton${showLabels ? ' selected' : ''}`}
          title={labelsText}
          aria-label={labelsText}
          aria-pressed={showLabels}
          onClick={() => slice.toggleLabels()}
        >
          <Tag size={15} />
        </button>
      </div>
    </div>
  );
}
