#include "shell/windows.h"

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
constexpr unsigned kCloseGraceSeconds = 3;

// The window holding a view, or null once the window has been destroyed (the view then has
// no window above it).
GtkWidget* window_of(WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return GTK_IS_WINDOW(top) ? top : nullptr;
}

bool is_closing(GtkWidget* window) { return g_object_get_data(G_OBJECT(window), "velloran-closing") != nullptr; }

// Closes a window once its page has written its waiting edits: the shell awaits the page's
// flush, then lets the page run its unload handlers and close ("close" then destroys the
// window). A page that does not answer within a few seconds is closed anyway, so a hung page
// never keeps its window open.
void close_after_flush(GtkWidget* window, WebKitWebView* view) {
  g_object_set_data(G_OBJECT(window), "velloran-closing", GINT_TO_POINTER(1));
  g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, kCloseGraceSeconds,
                             +[](gpointer data) -> gboolean {
                               if (g_object_get_data(G_OBJECT(data), "velloran-destroyed") == nullptr) {
                                 gtk_widget_destroy(GTK_WIDGET(data));
                               }
                               return G_SOURCE_REMOVE;
                             },
                             g_object_ref(window), g_object_unref);
  webkit_web_view_call_async_javascript_function(
      view, kFlushEdits, -1, nullptr, nullptr, nullptr, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer) {
        auto* page = WEBKIT_WEB_VIEW(source);
        GError* error = nullptr;
        // A failed flush has been reported by the page itself; the window closes either way.
        if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(page, result, &error)) {
          g_object_unref(value);
        }
        g_clear_error(&error);
        if (window_of(page) != nullptr) webkit_web_view_try_close(page);
      },
      nullptr);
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
  // window.close() or a WebDriver session closing it) goes through close_after_flush.
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer page) -> gboolean {
                     if (is_closing(widget)) return FALSE;
                     close_after_flush(widget, WEBKIT_WEB_VIEW(page));
                     return TRUE;
                   }),
                   view);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     g_object_set_data(G_OBJECT(widget), "velloran-destroyed", GINT_TO_POINTER(1));
                   }),
                   nullptr);
  // The page asks to close: the first time, it is closed the same way as by the window
  // manager; once the flush has run and the page has let itself close, the window goes.
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView* page, gpointer) {
                     GtkWidget* window = window_of(page);
                     if (window == nullptr) return;
                     if (is_closing(window)) {
                       gtk_widget_destroy(window);
                     } else {
                       close_after_flush(window, page);
                     }
                   }),
                   nullptr);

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

void WindowRegistry::forget(const std::string& label) { windows_.erase(label); }

}  // namespace velloran::shell
