#include "shell/windows.h"

#include <memory>
#include <stdexcept>

#include "bridge/window_labels.h"
#include "platform/clock.h"

namespace velloran::shell {

namespace {
constexpr int kWidth = 1320;
constexpr int kHeight = 860;
constexpr int kMinWidth = 900;
constexpr int kMinHeight = 600;
constexpr const char* kEntryDocument = "velloran://app/index.html";
constexpr const char* kTitle = "Velloran";

struct DestroyContext {
  WindowRegistry* registry;
  std::string label;
};

// The page's function that writes the edits still waiting in its save timer (and checks the
// files on disk first); a page without it has nothing to write.
constexpr const char* kFlushEdits = "if (window.velloranFlushEdits) await window.velloranFlushEdits();";
constexpr unsigned kCloseGraceMs = 3000;

bool is_closing(GtkWidget* window) { return g_object_get_data(G_OBJECT(window), "velloran-closing") != nullptr; }
bool is_destroyed(GtkWidget* window) { return g_object_get_data(G_OBJECT(window), "velloran-destroyed") != nullptr; }

// Closes a window once its page has written its waiting edits. The page's flush is awaited
// in a nested main loop (as a modal dialog would be), so that whoever asked for the close,
// a WebDriver session included, sees the window gone when its request returns. A page that
// does not answer within a few seconds is closed anyway, so a hung page never keeps its
// window open.
void flush_then_destroy(GtkWidget* window, WebKitWebView* view) {
  g_object_set_data(G_OBJECT(window), "velloran-closing", GINT_TO_POINTER(1));
  g_object_ref(window);
  // Shared with the callback, which may come after the grace period has ended the wait.
  auto done = std::make_shared<bool>(false);
  webkit_web_view_call_async_javascript_function(
      view, kFlushEdits, -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<bool>> flag(static_cast<std::shared_ptr<bool>*>(data));
        GError* error = nullptr;
        // A failed flush has been reported by the page itself; the window closes either way.
        if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error)) {
          g_object_unref(value);
        }
        g_clear_error(&error);
        **flag = true;
      },
      new std::shared_ptr<bool>(done));
  bool timed_out = false;
  guint timer = g_timeout_add(kCloseGraceMs, +[](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &timed_out);
  while (!*done && !timed_out && !is_destroyed(window)) g_main_context_iteration(nullptr, TRUE);
  if (!timed_out) g_source_remove(timer);
  if (!is_destroyed(window)) gtk_widget_destroy(window);
  g_object_unref(window);
}
}  // namespace

AppWindow& WindowRegistry::open(const std::string& label) {
  WebKitWebView* view = make_view_(label);
  if (view == nullptr) throw std::runtime_error("the web view could not be created");
  GtkWidget* window = gtk_application_window_new(app_);
  gtk_window_set_title(GTK_WINDOW(window), kTitle);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  GdkGeometry limits{};
  limits.min_width = kMinWidth;
  limits.min_height = kMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), TRUE);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  AppWindow& entry = windows_[label];
  entry = AppWindow{label, GTK_WINDOW(window), view};
  g_signal_connect_data(
      window, "destroy",
      G_CALLBACK(+[](GtkWidget*, gpointer data) {
        auto* context = static_cast<DestroyContext*>(data);
        context->registry->forget(context->label);
      }),
      new DestroyContext{this, label}, [](gpointer data, GClosure*) { delete static_cast<DestroyContext*>(data); },
      GConnectFlags(0));
  // Every way a window closes (the window manager, Close Window, Quit, the page's own
  // window.close() or a WebDriver session closing it) writes the page's waiting edits first.
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer page) -> gboolean {
                     if (!is_closing(widget)) flush_then_destroy(widget, WEBKIT_WEB_VIEW(page));
                     return TRUE;
                   }),
                   view);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     g_object_set_data(G_OBJECT(widget), "velloran-destroyed", GINT_TO_POINTER(1));
                   }),
                   nullptr);
  g_signal_connect_object(view, "close", G_CALLBACK(+[](WebKitWebView* page, gpointer window) {
                            if (!is_closing(GTK_WIDGET(window))) flush_then_destroy(GTK_WIDGET(window), page);
                          }),
                          window, GConnectFlags(0));

  webkit_web_view_load_uri(view, kEntryDocument);
  gtk_widget_show_all(window);
  return entry;
}

AppWindow& WindowRegistry::open_session_window() {
  return open(next_session_label(platform::now_ms(), [this](const std::string& label) { return contains(label); }));
}

AppWindow* WindowRegistry::find(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : &it->second;
}

AppWindow* WindowRegistry::find(WebKitWebView* view) {
  for (auto& [label, entry] : windows_)
    if (entry.view == view) return &entry;
  return nullptr;
}

std::vector<WebKitWebView*> WindowRegistry::views() const {
  std::vector<WebKitWebView*> all;
  for (const auto& [label, entry] : windows_) all.push_back(entry.view);
  return all;
}

void WindowRegistry::forget(const std::string& label) {
  windows_.erase(label);
  if (on_closed_) on_closed_(label);
}

}  // namespace velloran::shell
