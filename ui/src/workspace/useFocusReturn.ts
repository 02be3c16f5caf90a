import { useLayoutEffect, type RefObject } from 'react';

/**
 * Gives the focus to `target` when the dialog opens and, when it closes, back to the element
 * that had it before, unless what the dialog ran has put the focus somewhere else meanwhile.
 * Both run in the commit itself: a dialog closed in the same update has returned its focus
 * already, and a field or dialog opened by a command takes the focus after this one gave it back.
 */
export function useFocusReturn(target: RefObject<HTMLElement>): void {
  useLayoutEffect(() => {
    const element = target.current;
    const dialog = element?.closest('[role="dialog"]') ?? null;
    const active = document.activeElement as HTMLElement | null;
    const before = active && !(dialog?.contains(active) ?? false) ? active : null;
    element?.focus();
    return () => {
      const now = document.activeElement;
      const focusLost = now === null || now === document.body || (dialog !== null && dialog.contains(now));
      if (focusLost && before?.isConnected) before.focus({ preventScroll: true });
    };
  }, [target]);
}
