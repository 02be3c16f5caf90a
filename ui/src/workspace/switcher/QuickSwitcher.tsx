import { FilePlus, FileText } from 'lucide-react';
import { memo, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { ModalLayer } from '../ModalLayer';
import { useStore, useWorkspace } from '../useWorkspace';
import { highlightRuns } from './noteRanking';
import { createRowLabel, drawnRowCount, moveHighlight, ROW_PAGE, switcherRows, type SwitcherRow } from './switcherRows';

/** Matched characters in marks; the text between them as plain text, with no element of its own. */
function Highlighted({ text, positions }: { text: string; positions: readonly number[] }) {
  if (positions.length === 0) return <>{text}</>;
  return <>{highlightRuns(text, positions).map((run, index) => (run.matched ? <mark key={index}>{run.text}</mark> : run.text))}</>;
}

// The same element on every key: React then leaves each row's icon as it is instead of
// building its drawing again.
const NOTE_ICON = <FileText size={15} aria-hidden="true" />;
const CREATE_ICON = <FilePlus size={15} aria-hidden="true" />;

/** A row's content; the row elements stay in place from key to key and only this changes. */
const RowContent = memo(function RowContent({ row }: { row: SwitcherRow }) {
  if (row.kind === 'create') {
    return (
      <>
        {CREATE_ICON}
        <span className="switcherTitle">{createRowLabel(row.title)}</span>
      </>
    );
  }
  return (
    <>
      {NOTE_ICON}
      <span className="switcherTitle">
        <Highlighted text={row.ranked.note.title} positions={row.ranked.titlePositions} />
      </span>
      <span className="switcherPath">
        <Highlighted text={row.ranked.note.path} positions={row.ranked.pathPositions} />
      </span>
    </>
  );
});

/** Whether a list is scrolled to within a few rows of its end (or is too short to scroll). */
function nearEnd(list: HTMLElement): boolean {
  return list.scrollTop + list.clientHeight >= list.scrollHeight - list.clientHeight / 4;
}

/** The quick switcher: find a note by title or path and open it, or create one with the typed title. */
export function QuickSwitcher() {
  const store = useStore();
  const notes = useWorkspace((state) => state.notes);
  const [query, setQuery] = useState('');
  const [highlight, setHighlight] = useState(0);
  const [asked, setAsked] = useState(ROW_PAGE);
  // How many rows fill the list at its top: a page, or more in a tall window. Each new query
  // starts with this many, so that its key does not draw a page, measure it and draw again.
  const fillingPage = useRef(ROW_PAGE);
  const list = useRef<HTMLUListElement>(null);
  // Whether the list is scrolled away from its top, as its last scroll left it. A key asks this
  // instead of the list: reading or setting the list's scroll position lays the page out within
  // the key, before its rows are even drawn.
  const scrolledDown = useRef(false);
  // The recent list is read once per opening: opening notes closes the switcher anyway.
  const [recent] = useState(() => store.recentNoteIds());
  const rows = useMemo(() => switcherRows(notes, query, recent), [notes, query, recent]);
  const drawn = drawnRowCount(rows.length, asked, highlight);
  const close = () => store.setDialog('switcher', false);
  // Before the check for more rows below, which must see the list where the highlight puts it.
  useLayoutEffect(() => {
    document.getElementById(`switcherRow-${highlight}`)?.scrollIntoView({ block: 'nearest' });
    // Its scroll event may come after the next key.
    if (highlight > 0) scrolledDown.current = true;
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

  // More rows once the list is scrolled near its end, or when the rows drawn do not fill it. The
  // second is asked when the number of rows asked for changes (the opening among them), not on
  // every key: measuring the list forces its layout within the key, and a page that filled the
  // list once fills it for any query.
  const drawMoreNearEnd = () => {
    if (!list.current || drawn >= rows.length || !nearEnd(list.current)) return;
    if (!scrolledDown.current) fillingPage.current = drawn + ROW_PAGE;
    setAsked(drawn + ROW_PAGE);
  };
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(drawMoreNearEnd, [asked]);
  const onScroll = () => {
    if (list.current) scrolledDown.current = list.current.scrollTop > 0;
    drawMoreNearEnd();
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
          setAsked(fillingPage.current);
          // A new query's rows start at the top.
          if (list.current && scrolledDown.current) {
            list.current.scrollTop = 0;
            scrolledDown.current = false;
          }
        }}
        onKeyDown={onKeyDown}
      />
      <ul className="switcherList" id="switcherList" role="listbox" aria-label="Notes" ref={list} onScroll={onScroll}>
        {rows.length === 0 && <li className="switcherEmpty">No notes yet.</li>}
        {rows.slice(0, drawn).map((row, index) => (
          // Keyed by place, so a key reuses the row elements and only their text changes.
          <li
            key={index}
            id={`switcherRow-${index}`}
            role="option"
            aria-selected={index === highlight}
            className={`switcherItem${index === highlight ? ' active' : ''}${row.kind === 'create' ? ' create' : ''}`}
            onMouseMove={() => setHighlight(index)}
            onClick={() => choose(row)}
          >
            <RowContent row={row} />
          </li>
        ))}
      </ul>
    </ModalLayer>
  );
}
