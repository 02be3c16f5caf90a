import { act, type ReactElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** Renders an element into a fresh container in the jsdom document. */
export function render(element: ReactElement) {
  const container = document.body.appendChild(document.createElement('div'));
  let root: Root;
  act(() => {
    root = createRoot(container);
    root.render(element);
  });
  return {
    container,
    rerender: (next: ReactElement) => act(() => root.render(next)),
    unmount: () => {
      act(() => root.unmount());
      container.remove();
    },
  };
}

/** Clicks an element inside act. */
export function click(element: Element | null) {
  if (!element) throw new Error('nothing to click');
  act(() => {
    element.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
  });
}

/** The titles of the buttons inside an element, with "(off)" for disabled ones. */
export function buttonTitles(root: Element): string[] {
  return [...root.querySelectorAll('button')].map(
    (button) => `${button.title}${button.disabled ? ' (off)' : ''}${button.getAttribute('aria-pressed') === 'true' ? ' (on)' : ''}`,
  );
}
