import { Box, Crosshair, FileText, FolderGit2, Globe, Layers, Search, SlidersHorizontal, Square } from 'lucide-react';
import { useCallback, useRef } from 'react';
import { useStore, useWorkspace } from '../workspace/useWorkspace';
import { ENGINE_CHOICES, MODE_CHOICES, ORIGIN_CHOICES } from './graphChoices';
import { GraphFilterPopover } from './GraphFilterPopover';
import { ToolGroup } from './ToolGroup';
import { useGraphPanel, useGraphSlice } from './useGraphSlice';

const MODE_ICONS = { local: <Crosshair size={15} />, global: <Globe size={15} /> };
const ENGINE_ICONS = { canvas2d: <Square size={15} />, force3d: <Box size={15} /> };
const ORIGIN_ICONS = { all: <Layers size={15} />, notes: <FileText size={15} />, repo: <FolderGit2 size={15} /> };

/** Mode, engine and origin groups, the search box and the filter button with its popover. */
export function GraphControls() {
  const store = useStore();
  const slice = useGraphSlice();
  const prefs = useWorkspace((state) => state.prefs);
  const searchText = useGraphPanel((state) => state.searchText);
  const filterOpen = useGraphPanel((state) => state.filterOpen);
  const filterButton = useRef<HTMLButtonElement>(null);
  const closeFilters = useCallback(() => slice.setFilterOpen(false), [slice]);
  return (
    <div className="graphControls">
      <ToolGroup label="Graph mode" choices={MODE_CHOICES} value={prefs.graphMode} icons={MODE_ICONS} onChoose={(graphMode) => store.setPrefs({ graphMode })} />
      <ToolGroup label="Graph engine" choices={ENGINE_CHOICES} value={prefs.graphEngine} icons={ENGINE_ICONS} onChoose={(graphEngine) => store.setPrefs({ graphEngine })} />
      <ToolGroup label="Graph origin" choices={ORIGIN_CHOICES} value={prefs.graphOrigin} icons={ORIGIN_ICONS} onChoose={(origin) => slice.chooseOrigin(origin)} />
      <label className="graphSearch">
        <Search size={14} aria-hidden="true" />
        <input autoFocus type="search" placeholder="Search graph" aria-label="Search graph" value={searchText} onChange={(event) => slice.setSearchText(event.target.value)} />
      </label>
      <div className="graphFilterAnchor">
        <button
          ref={filterButton}
          type="button"
          className={`graphToolButton${filterOpen ? ' selected' : ''}`}
          title="Graph filters"
          aria-label="Graph filters"
          aria-expanded={filterOpen}
          onClick={() => slice.setFilterOpen(!filterOpen)}
        >
          <SlidersHorizontal size={15} />
        </button>
        {filterOpen && <GraphFilterPopover button={filterButton} onClose={closeFilters} />}
      </div>
    </div>
  );
}
