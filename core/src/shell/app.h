#pragma once
// The GUI application: the web context serving the UI, the windows, the
// "File" menu and the command dispatcher behind every window's bridge.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "bridge/dispatcher.h"
#include "vault/early_listing.h"
#include "shell/gui_host.h"
#include "shell/large_answers.h"
#include "shell/windows.h"

namespace velloran::shell {

struct AppOptions {
  bool automation = false;  // started by WebKitWebDriver
};

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Runs the event loop until the quit item is chosen or the last window closes.
  int run();

  /// The program to start in this one's place once run() has returned; empty when none.
  const std::string& relaunch_program() const { return relaunch_program_; }

 private:
  static void on_startup(GApplication* app, gpointer self);
  static void on_activate(GApplication* app, gpointer self);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, gpointer self);

  void install_menu();
  void close_all_windows();
  void open_further_window();
  void create_web_context();
  void start_early_listing();
  void drop_early_listing();
  WebKitWebView* make_view(const std::string& label);

  AppOptions options_;
  std::string relaunch_program_;
  GtkApplication* app_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  WebKitAutomationSession* automation_ = nullptr;
  // Before the windows: the web context and the views hold pointers to it.
  std::unique_ptr<LargeAnswers> large_answers_ = std::make_unique<LargeAnswers>();
  std::unique_ptr<WindowRegistry> windows_;
  std::unique_ptr<GuiHost> host_;
  std::unique_ptr<Dispatcher> dispatcher_;
  // The saved vault's listing started with the app, and the timer that drops it unclaimed.
  std::shared_ptr<vault::EarlyListing> early_listing_;
  guint early_listing_expiry_ = 0;
};

}  // namespace velloran::shell
