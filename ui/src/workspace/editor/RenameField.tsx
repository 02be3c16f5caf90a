import { useRef, type KeyboardEvent } from 'react';

export interface RenameFieldProps {
  title: string;
  onCommit: (text: string) => void;
  onCancel: () => void;
}

/** The note title as a focused text field: Enter or leaving it commits, Escape cancels. */
export function RenameField({ title, onCommit, onCancel }: RenameFieldProps) {
  // Closing the field blurs it; the blur after Enter or Escape must not commit again.
  const finished = useRef(false);
  const finish = (action: () => void) => {
    if (finished.current) return;
    finished.current = true;
    action();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      finish(() => onCommit(event.currentTarget.value));
    } else if (event.key === 'Escape') {
      event.preventDefault();
      finish(onCancel);
    }
  };
  return (
    <input
      className="renameInput"
      aria-label="Note title"
      defaultValue={title}
      autoFocus
      onFocus={(event) => event.currentTarget.select()}
      onKeyDown={onKeyDown}
      onBlur={(event) => finish(() => onCommit(event.currentTarget.value))}
    />
  );
}
