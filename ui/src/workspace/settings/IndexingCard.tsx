import { useStore, useWorkspace } from '../useWorkspace';
import { indexingControls } from './settingsModel';

/** The source root's two indexing options. */
export function IndexingCard() {
  const store = useStore();
  const indexFunctions = useWorkspace((state) => state.indexFunctions);
  const ignoreGitignore = useWorkspace((state) => state.ignoreGitignore);
  const sourceRoot = useWorkspace((state) => state.sourceRoot);
  const source = useWorkspace((state) => state.source);
  const controls = indexingControls({ sourceRoot, source });
  return (
    <section className="settingsCard" aria-label="Repo indexing">
      <h3>Repo indexing</h3>
      {controls.note !== null && <p className="settingsLine">{controls.note}</p>}
      <label className="settingsOption">
        <span>
          <strong>Index functions</strong>
          <small>On by default. Runs once after the file map, then only again on new commits (not uncommitted edits).</small>
        </span>
        <input
          type="checkbox"
          checked={indexFunctions}
          disabled={controls.functionsDisabled}
          onChange={() => store.setSourceOptions({ indexFunctions: !indexFunctions })}
        />
      </label>
      <label className="settingsOption">
        <span>
          <strong>Ignore .gitignore</strong>
          <small>Off by default. Turn on to index ignored files too.</small>
        </span>
        <input
          type="checkbox"
          checked={ignoreGitignore}
          disabled={controls.gitignoreDisabled}
          onChange={() => store.setSourceOptions({ ignoreGitignore: !ignoreGitignore })}
        />
      </label>
    </section>
  );
}
