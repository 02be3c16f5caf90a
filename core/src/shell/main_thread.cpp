/*
 * Queues a heap-held function on GLib's default main context, which deletes it once it has run.
 */
#include "shell/main_thread.h"

#include <glib.h>

namespace velloran::shell {

void post_to_main(std::function<void()> work) {
  auto* task = new std::function<void()>(std::move(work));
  // A caller that already owns the context runs the function here, before returning.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace velloran::shell
