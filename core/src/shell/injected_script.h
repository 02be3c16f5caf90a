#pragma once

namespace velloran::shell {

// Installed at document start in every page. It replaces alert (a native
// message box; the call returns at once) and confirm (a Promise of the native
// yes/no answer: callers must await it), and keeps the registry that events
// from the core are dispatched through.
inline constexpr const char* kInjectedScript = R"JS(
(() => {
  const dialog = window.webkit.messageHandlers.velloranDialog;
  const listeners = new Map();
  Object.defineProperty(window, '__velloranEvents', {
    value: Object.freeze({
      listen(event, handler) {
        if (!listeners.has(event)) listeners.set(event, new Set());
        listeners.get(event).add(handler);
        return () => listeners.get(event)?.delete(handler);
      },
      dispatch(event, payload) {
        for (const handler of [...(listeners.get(event) ?? [])]) {
          try { handler({ event, payload }); } catch (error) { console.error(error); }
        }
      },
    }),
  });
  window.alert = (message) => {
    dialog.postMessage({ kind: 'alert', message: String(message ?? '') });
  };
  window.confirm = (message) =>
    dialog.postMessage({ kind: 'confirm', message: String(message ?? '') }).then((answer) => answer === true);
})();
)JS";

}  // namespace velloran::shell
