import { FilePlus, FileText } from 'lucide-react';
import { useEffect, useMemo, useState, type KeyboardEvent } from 'react';
import { ModalLayer } from '../ModalLayer';
import { useStore, useWorkspace } from '../useWorkspace';
import { highlightRuns } from './noteRanking';
import { createRowLabel, moveHighlight, switcherRows, type SwitcherRow } from './switcherRows';

function Highlighted({ text, positions }: { text: string; positions: readonly number[] }) {
  return (
    <>
      {highlightRuns(text, positions).map((run, index) => (run.matched ? <mark key={index}>{run.text}</mark> : <span key={index}>{run.text}</span>))}
    </>
  );
}

/** The quick switcher: find a note by title or path and open it, or create one with the typed title. */
export function QuickSwitcher() {
  const store = useStore();
  const notes = useWorkspace((state) => state.notes);
  const [query, setQuery] = useState('');
  const [highlight, setHighlight] = useState(0);
  // The recent list is read once per opening: opening notes closes the switcher anyway.
  const [recent] = useState(() => store.recentNoteIds());
  const rows = useMemo(() => switcherRows(notes, query, recent), [notes, query, recent]);
  const close = () => store.setDialog('switcher', false);
  useEffect(() => {
    document.getElementById(`switcherRow-${highlight}`)?.scrollIntoView({ block: 'nearest' });
  }, [highlight]);

  const choose = (row: SwitcherRow | undefined) => {
    if (!row) return;
    close();
    if (row.kind === 'note') store.openNote(row.ranked.note.id);
    else void store.createNoteTitled(row.title);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      setHighlight((current) => moveHighlight(current, event.key === 'ArrowDown' ? 1 : -1, rows.length));
    } else if (event.key === 'Enter') {
      event.preventDefault();
      const title = query.trim();
      if (event.shiftKey && title !== '') {
        close();
        void store.createNoteTitled(title);
      } else choose(rows[highlight]);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      close();
    }
  };

  return (
    <ModalLayer className="switcherModal" eyebrow="Ctrl O" title="Quick switcher" onClose={close}>
      <input
        className="textField switcherInput"
        autoFocus
        aria-label="Find or create a note"
        placeholder="Find a note, or type a title to create one…"
        value={query}
        role="combobox"
        aria-expanded="true"
        aria-controls="switcherList"
        aria-activedescendant={rows.length > 0 ? `switcherRow-${highlight}` : undefined}
        onChange={(event) => {
          setQuery(event.target.value);
          setHighlight(0);
        }}
        onKeyDown={onKeyDown}
      />
      <ul className="switcherList" id="switcherList" role="listbox" aria-label="Notes">
        {rows.length === 0 && <li className="switcherEmpty">No notes yet.</li>}
        {rows.map((row, index) => (
          <li
            key={row.kind === 'note' ? row.ranked.note.id : 'create'}
            id={`switcherRow-${index}`}
            role="option"
            aria-selected={index === highlight}
            className={`switcherItem${index === highlight ? ' active' : ''}${row.kind === 'create' ? ' create' : ''}`}
            onMouseMove={() => setHighlight(index)}
            onClick={() => choose(row)}
          >
            {row.kind === 'note' ? (
              <>
                <FileText size={15} aria-hidden="true" />
                <span className="switcherTitle">
                  <Highlighted text={row.ranked.note.title} positions={row.ranked.titlePositions} />
                </span>
                <span className="switcherPath">
                  <Highlighted text={row.ranked.note.path} positions={row.ranked.pathPositions} />
                </span>
              </>
            ) : (
              <>
                <FilePlus size={15} aria-hidden="true" />
                <span className="switcherTitle">{createRowLabel(row.title)}</span>
              </>
            )}
          </li>
        ))}
      </ul>
    </ModalLayer>
  );
}
