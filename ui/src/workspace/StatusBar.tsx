import { FileJson2, GitBranch, Network, RefreshCw } from 'lucide-react';
import { useStore, useWorkspace } from './useWorkspace';

export function StatusBar() {
  const store = useStore();
  const counts = useWorkspace((state) => state.graphCounts);
  const sourceRoot = useWorkspace((state) => state.sourceRoot);
  const source = useWorkspace((state) => state.source);
  const artifact = useWorkspace((state) => state.artifactLocation);
  const drawn = (counts?.drawn ?? 0).toLocaleString();
  const total = (counts?.total ?? 0).toLocaleString();
  const sourceTitle = sourceRoot ? `${source.text} · Click to re-index` : source.text;
  return (
    <footer className="statusBar" aria-label="Workspace status">
      <span className="statusItem" title="Unified graph size">
        <Network size={13} aria-hidden="true" />
        view {drawn} / index {total}
      </span>
      <span className="statusItem" title={sourceRoot ?? 'No indexed repo'}>
        <GitBranch size={13} aria-hidden="true" />
        {source.gitSummary ?? 'No repo'}
      </span>
      {source.text !== '' && (
        <button
          type="button"
          className={`statusItem repoIndexStatus${source.running ? ' running' : ''}`}
          title={sourceTitle}
          aria-label={sourceRoot ? 'Re-index repo' : undefined}
          disabled={!sourceRoot}
          onClick={() => store.reindexSource()}
        >
          <RefreshCw size={13} aria-hidden="true" />
          {source.text}
        </button>
      )}
      {artifact && (
        <span className="statusItem" title={artifact}>
          <FileJson2 size={13} aria-hidden="true" />
          .velloran/graph.json
        </span>
      )}
    </footer>
  );
}
