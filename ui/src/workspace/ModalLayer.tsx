import { X } from 'lucide-react';
import { useId, type ReactNode } from 'react';

export interface ModalLayerProps {
  /** The dialog's own class, for its size and tests. */
  className: string;
  eyebrow?: string;
  title: string;
  closeLabel?: string;
  onClose(): void;
  children: ReactNode;
  footer?: ReactNode;
}

/**
 * A modal dialog over a dimmed, blurred backdrop. A mouse-down on the backdrop closes it;
 * mouse-downs inside the dialog stay there.
 */
export function ModalLayer({ className, eyebrow, title, closeLabel = 'Close', onClose, children, footer }: ModalLayerProps) {
  const titleId = useId();
  return (
    <div className="modalLayer" onMouseDown={onClose}>
      <div
        className={`modalCard ${className}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        onMouseDown={(event) => event.stopPropagation()}
      >
        <header className="modalHeader">
          <div>
            {eyebrow && <div className="modalEyebrow">{eyebrow}</div>}
            <h2 id={titleId}>{title}</h2>
          </div>
          <button type="button" className="sidebarIconButton" title={closeLabel} aria-label={closeLabel} onClick={onClose}>
            <X size={16} />
          </button>
        </header>
        <div className="modalBody">{children}</div>
        {footer && <footer className="modalFooter">{footer}</footer>}
      </div>
    </div>
  );
}
