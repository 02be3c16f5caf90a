/*
 * Moves work requested by commands onto the main thread, where the window registry may be used.
 * Events and relaunches are posted without waiting for a result, while the title change hands back
 * a status and the folder choice blocks its caller until the user has answered.
 */
#include "shell/gui_host.h"

#include <future>
#include <memory>

#include "bridge/window_labels.h"
#include "common/json_writer.h"
#include "shell/dialogs.h"
#include "shell/main_thread.h"

namespace velloran::shell {

void GuiHost::emit(const std::string& event, const Json& payload) {
  // Both values are JSON, so the call text cannot be broken out of.
  const std::string call = "window.__velloranEvents && window.__velloranEvents.dispatch(" + to_json_text(Json(event)) + ", " +
                           to_json_text(payload) + ");";
  // Captures the script text by value, since the task may run after emit has returned. The views
  // are looked up inside the task, on the thread that owns the registry.
  post_to_main([this, call] {
    for (WebKitWebView* view : windows_.views()) {
      webkit_web_view_evaluate_javascript(view, call.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  });
}

Status GuiHost::set_window_title(const std::string& label, const std::string& title) {
  return run_on_main<Status>([this, label, title]() -> Status {
    AppWindow* entry = windows_.find(label);
    if (entry == nullptr) return Error{"window " + label + " not found"};
    gtk_window_set_title(entry->window, title.c_str());
    return {};
  });
}

// Must not be called on the main thread: the wait would block the loop that has to deliver the
// dialog's response. The promise is shared so that it lives until the callback sets it.
std::optional<std::string> GuiHost::choose_folder() {
  auto promise = std::make_shared<std::promise<std::optional<std::string>>>();
  auto answer = promise->get_future();
  post_to_main([this, promise] {
    AppWindow* main = windows_.find(kMainWindowLabel);
    shell::choose_folder(main ? main->window : nullptr,
                         [promise](std::optional<std::string> folder) { promise->set_value(std::move(folder)); });
  });
  return answer.get();
}

void GuiHost::relaunch(const std::string& program) {
  // The command's answer is posted to the page after this returns; the short
  // wait lets the page show it before its window closes.
  post_to_main([this, program] {
    auto* pending = new std::pair<GuiHost*, std::string>(this, program);
    g_timeout_add(
        300,
        +[](gpointer data) -> gboolean {
          // Takes ownership back from the timer, so the pair is freed once the callback has run;
          // G_SOURCE_REMOVE keeps the timer from firing again with the freed pointer.
          std::unique_ptr<std::pair<GuiHost*, std::string>> request(static_cast<std::pair<GuiHost*, std::string>*>(data));
          request->first->relaunch_(request->second);
          return G_SOURCE_REMOVE;
        },
        pending);
  });
}

}  // namespace velloran::shell
