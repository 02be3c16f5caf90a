#pragma once
// The application's windows, each a GTK window holding one web view that runs
// its own instance of the UI, told apart by label.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velloran::shell {

struct AppWindow {
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

class WindowRegistry {
 public:
  using ViewFactory = std::function<WebKitWebView*(const std::string& label)>;
  /// Told the label of each window once it has closed.
  using ClosedHandler = std::function<void(const std::string& label)>;

  WindowRegistry(GtkApplication* app, ViewFactory make_view, ClosedHandler on_closed)
      : app_(app), make_view_(std::move(make_view)), on_closed_(std::move(on_closed)) {}

  /// Opens a window with this label on the UI's entry document.
  AppWindow& open(const std::string& label);
  /// Opens a further window labelled "session-<ms>".
  AppWindow& open_session_window();

  AppWindow* find(const std::string& label);
  AppWindow* find(WebKitWebView* view);
  bool contains(const std::string& label) const { return windows_.count(label) != 0; }
  std::vector<WebKitWebView*> views() const;

 private:
  void forget(const std::string& label);

  GtkApplication* app_;
  ViewFactory make_view_;
  ClosedHandler on_closed_;
  std::map<std::string, AppWindow> windows_;
};

}  // namespace velloran::shell
