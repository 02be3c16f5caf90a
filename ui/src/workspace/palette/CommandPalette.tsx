import { useRef, useState, useSyncExternalStore, type KeyboardEvent } from 'react';
import { useGraphSlice } from '../../views/useGraphSlice';
import { ModalLayer } from '../ModalLayer';
import { useFocusReturn } from '../useFocusReturn';
import { useStore } from '../useWorkspace';
import { paletteCommands } from './paletteCommands';
import { paletteOperations } from './paletteOperations';
import { PaletteSession } from './paletteSession';

/** The label with the part the query matched marked. */
function Label({ label, query }: { label: string; query: string }) {
  const needle = query.trim().toLowerCase();
  const at = needle === '' ? -1 : label.toLowerCase().indexOf(needle);
  if (at < 0) return <>{label}</>;
  return (
    <>
      {label.slice(0, at)}
      <mark>{label.slice(at, at + needle.length)}</mark>
      {label.slice(at + needle.length)}
    </>
  );
}

/** The command palette: every workspace operation by name, and the function search. */
export function CommandPalette() {
  const store = useStore();
  const graph = useGraphSlice();
  // Built once per opening from the state at that moment: a few dozen entries, whatever the vault's size.
  const [session] = useState(() => {
    const { desktop, vaultPath, sourceRoot } = store.getState();
    const ops = paletteOperations(store, graph);
    return new PaletteSession({
      commands: paletteCommands({ isDesktop: desktop, vaultPath, sourceRoot }, ops),
      searchSymbols: ops.searchSymbols,
      close: () => store.setDialog('palette', false),
    });
  });
  const { query, matches, highlight } = useSyncExternalStore(session.subscribe, session.getView);
  const field = useRef<HTMLInputElement>(null);
  useFocusReturn(field);
  const close = () => store.setDialog('palette', false);

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      session.move(event.key === 'ArrowDown' ? 1 : -1);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      session.enter();
    }
  };

  return (
    <ModalLayer className="paletteModal" title="Command palette" onClose={close}>
      <input
        ref={field}
        className="textField paletteInput"
        aria-label="Command"
        placeholder="Type a command..."
        value={query}
        role="combobox"
        aria-expanded="true"
        aria-controls="paletteList"
        aria-activedescendant={matches.length > 0 ? `paletteItem-${highlight}` : undefined}
        onChange={(event) => session.setQuery(event.target.value)}
        onKeyDown={onKeyDown}
      />
      <div className="paletteList" id="paletteList" role="listbox" aria-label="Commands">
        {matches.length === 0 && <p className="paletteEmpty">No matching commands.</p>}
        {matches.map((command, index) => (
          <button
            key={command.id}
            id={`paletteItem-${index}`}
            type="button"
            role="option"
            tabIndex={-1}
            aria-selected={index === highlight}
            data-command={command.id}
            className={`paletteItem${index === highlight ? ' active' : ''}`}
            onMouseMove={() => session.highlightAt(index)}
            onClick={() => session.choose(index)}
          >
            <Label label={command.label} query={query} />
          </button>
        ))}
      </div>
    </ModalLayer>
  );
}
