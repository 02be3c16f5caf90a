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
  // Closing a window first lets its page run its unload handlers (they write
  // edits still waiting in the save timer); the page's "close" then destroys
  // the window. A page that does not answer within a few seconds is closed
  // anyway, so a hung page never keeps its window open.
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer page) -> gboolean {
                     if (g_object_get_data(G_OBJECT(widget), "velloran-closing") != nullptr) return FALSE;
                     g_object_set_data(G_OBJECT(widget), "velloran-closing", GINT_TO_POINTER(1));
                     g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, 3,
                                                +[](gpointer data) -> gboolean {
                                                  if (g_object_get_data(G_OBJECT(data), "velloran-destroyed") == nullptr) {
                                                    gtk_widget_destroy(GTK_WIDGET(data));
                                                  }
                                                  return G_SOURCE_REMOVE;
                                                },
                                                g_object_ref(widget), g_object_unref);
                     webkit_web_view_try_close(WEBKIT_WEB_VIEW(page));
                     return TRUE;
                   }),
                   view);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     g_object_set_data(G_OBJECT(widget), "velloran-destroyed", GINT_TO_POINTER(1));
                   }),
                   nullptr);
  // A page that asks to close (window.close, or a WebDriver session closing it) closes its window.
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer window) {
                     gtk_widget_destroy(GTK_WIDGET(window));
                   }),
                   window);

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
