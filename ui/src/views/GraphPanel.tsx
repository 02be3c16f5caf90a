import { X } from 'lucide-react';
import { useId } from 'react';
import { useWorkspace } from '../workspace/useWorkspace';
import { GraphCanvasArea } from './GraphCanvasArea';
import { GraphControls } from './GraphControls';
import { GraphExplain } from './GraphExplain';
import { graphTitle, headerStats } from './explainModel';
import { useGraphPanel, useGraphSlice } from './useGraphSlice';
import './graphPanel.css';

/** The full-window graph dialog: header, controls, the drawing engine and the Explain column. */
export function GraphPanel() {
  const slice = useGraphSlice();
  const titleId = useId();
  const title = useWorkspace((state) => graphTitle(state.sourceRoot, state.vaultPath));
  const draw = useGraphPanel((s) => s.view?.draw ?? null);
  const total = useGraphPanel((s) => s.merged.nodes.length);
  const stats = headerStats(draw ?? { nodes: [], edges: [] }, total);
  const close = () => slice.close();
  return (
    <div className="modalLayer graphLayer" onMouseDown={close}>
      <div className="modalCard graphModal" role="dialog" aria-modal="true" aria-labelledby={titleId} onMouseDown={(event) => event.stopPropagation()}>
        <header className="graphModalHeader">
          <div>
            <div className="modalEyebrow">Vault graph</div>
            <h2 id={titleId}>{title}</h2>
          </div>
          <div className="graphStats" aria-label="Graph stats">
            {stats.map((text) => (
              <span key={text}>{text}</span>
            ))}
          </div>
          <button type="button" className="sidebarIconButton" title="Close graph" aria-label="Close graph" onClick={close}>
            <X size={16} />
          </button>
        </header>
        <GraphControls />
        <div className="graphModalBody">
          <GraphCanvasArea />
          <GraphExplain />
        </div>
      </div>
    </div>
  );
}
