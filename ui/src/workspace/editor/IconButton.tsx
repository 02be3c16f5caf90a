import type { ReactNode } from 'react';

export interface IconButtonProps {
  label: string;
  onClick: () => void;
  children: ReactNode;
  className?: string;
  disabled?: boolean;
  /** Shown pressed (a toggle) when set. */
  pressed?: boolean;
  /** Keeps the focus where it is, so a format applies to the editor's selection. */
  keepFocus?: boolean;
}

/** An icon-only button titled and labelled with its action. */
export function IconButton({ label, onClick, children, className = 'iconButton', disabled, pressed, keepFocus }: IconButtonProps) {
  return (
    <button
      type="button"
      className={pressed ? `${className} active` : className}
      title={label}
      aria-label={label}
      aria-pressed={pressed}
      disabled={disabled}
      onMouseDown={keepFocus ? (event) => event.preventDefault() : undefined}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
