import { useEffect, useRef, type RefObject } from 'react';

const FOCUSABLE = 'button:not(:disabled), input:not(:disabled), select:not(:disabled), textarea:not(:disabled), [href], [tabindex]:not([tabindex="-1"])';

export interface DialogFocusOptions {
  /** A new value moves the focus to `initialFocus` (the dialog's content changed, e.g. its step). */
  focusKey: unknown;
  /** Where the focus goes first; the dialog's first focusable element when it answers null. */
  initialFocus: (dialog: HTMLElement) => HTMLElement | null;
  /** True while another dialog lies above this one; when it closes the focus comes back. */
  covered: boolean;
  onEscape: () => void;
}

/** The modal dialog around `inside`: the element with role "dialog" that holds it. */
function dialogOf(inside: RefObject<HTMLElement>): HTMLElement | null {
  return inside.current?.closest<HTMLElement>('[role="dialog"]') ?? null;
}

/** Only the topmost modal dialog answers keys; one above it (the graph, a prompt) has its own. */
function isTopmost(dialog: HTMLElement): boolean {
  const modals = document.querySelectorAll('[aria-modal="true"]');
  return modals[modals.length - 1] === dialog;
}

function focusables(dialog: HTMLElement): HTMLElement[] {
  return [...dialog.querySelectorAll<HTMLElement>(FOCUSABLE)];
}

/**
 * Keeps the keyboard inside a modal dialog while it is the topmost one: the focus starts on
 * its chosen control, Tab and Shift+Tab wrap around its controls, Escape calls `onEscape`,
 * and the focus returns where it was once a dialog opened above it has closed.
 */
export function useDialogFocus(inside: RefObject<HTMLElement>, { focusKey, initialFocus, covered, onEscape }: DialogFocusOptions): void {
  const lastFocused = useRef<HTMLElement | null>(null);
  const wasCovered = useRef(covered);
  const latest = useRef({ initialFocus, onEscape });
  latest.current = { initialFocus, onEscape };

  // A dialog opened beneath another (the palette running "open the wizard") leaves the focus
  // where it is; it takes it once the one above has closed.
  const focusStart = () => {
    const dialog = dialogOf(inside);
    if (dialog && isTopmost(dialog)) (latest.current.initialFocus(dialog) ?? focusables(dialog)[0])?.focus();
  };

  useEffect(focusStart, [focusKey]);

  useEffect(() => {
    const uncovered = wasCovered.current && !covered;
    wasCovered.current = covered;
    if (!uncovered) return;
    const previous = lastFocused.current;
    if (previous?.isConnected && previous.matches(FOCUSABLE)) previous.focus();
    else focusStart();
  }, [covered]);

  useEffect(() => {
    const dialog = dialogOf(inside);
    if (!dialog) return;
    const remember = (event: FocusEvent) => {
      if (event.target instanceof HTMLElement) lastFocused.current = event.target;
    };
    const onKey = (event: KeyboardEvent) => {
      if (!isTopmost(dialog)) return;
      if (event.key === 'Escape') {
        // Dialogs below stay open: the window's own Escape handling must not see this key.
        event.preventDefault();
        event.stopPropagation();
        latest.current.onEscape();
      } else if (event.key === 'Tab') {
        wrapTab(dialog, event);
      }
    };
    dialog.addEventListener('focusin', remember);
    window.addEventListener('keydown', onKey, true);
    return () => {
      dialog.removeEventListener('focusin', remember);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [inside]);
}

/** Tab past the last control goes to the first, Shift+Tab before the first to the last; from outside, in. */
function wrapTab(dialog: HTMLElement, event: KeyboardEvent): void {
  const items = focusables(dialog);
  if (items.length === 0) {
    event.preventDefault();
    return;
  }
  const first = items[0];
  const last = items[items.length - 1];
  const active = document.activeElement;
  const outside = !(active instanceof Node) || !dialog.contains(active);
  if (event.shiftKey && (outside || active === first)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (outside || active === last)) {
    event.preventDefault();
    first.focus();
  }
}
