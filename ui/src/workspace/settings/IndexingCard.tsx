import { useStore, useWorkspace } from '../useWorkspace';
import { indexingControls } from './settingsModel';

interface OptionRowProps {
  name: string;
  text: string;
  checked: boolean;
  disabled: boolean;
  onToggle(): void;
}

function OptionRow({ name, text, checked, disabled, onToggle }: OptionRowProps) {
  return (
    <label className="settingsOption">
      <span>
        <strong>{name}</strong>
        <small>{text}</small>
      </span>
      <input type="checkbox" checked={checked} disabled={disabled} onChange={onToggle} />
    </label>
  );
}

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
      <OptionRow
        name="Index functions"
        text="On by default. Runs once after the file map, then only again on new commits (not uncommitted edits)."
        checked={indexFunctions}
        disabled={controls.functionsDisabled}
        onToggle={() => store.setSourceOptions({ indexFunctions: !indexFunctions })}
      />
      <OptionRow
        name="Ignore .gitignore"
        text="Off by default. Turn on to index ignored files too."
        checked={ignoreGitignore}
        disabled={controls.gitignoreDisabled}
        onToggle={() => store.setSourceOptions({ ignoreGitignore: !ignoreGitignore })}
      />
    </section>
  );
}
