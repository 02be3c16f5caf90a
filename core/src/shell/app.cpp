/*
 * Runs the GTK application: it owns the windows, host and dispatcher, shares one web context
 * between the views, and connects each view to the command bridge. The constructor builds the
 * parts and may begin listing the saved vault before the main loop runs. The startup signal then
 * creates the web context, which must exist before activation or an automation session asks for a
 * view. Signal handlers and callbacks hold a plain pointer to the App, so it has to outlive the
 * main loop.
 */
#include "shell/app.h"

#include <cstring>
#include <iostream>

#include "bridge/command_table.h"
#include "bridge/window_labels.h"
#include "platform/data_dir.h"
#include "settings/app_state.h"
#include "shell/answer_writing.h"
#include "shell/asset_scheme.h"
#include "shell/bridge_transport.h"
#include "shell/injected_script.h"
#include "vault/vault_images.h"

namespace velloran::shell {

namespace {

constexpr const char* kAppId = "com.harlo.velloran";
constexpr const char* kAutomationBrowserName = "Velloran";

// Links out of the app open in the system browser; the view itself never
// leaves the UI.
void open_externally(const char* uri) {
  if (!uri) return;
  // Only web and mail links are handed to the system; a link with another scheme, such as ftp, is
  // dropped without a message.
  if (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://") || g_str_has_prefix(uri, "mailto:")) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
      std::cerr << "could not open " << uri << ": " << error->message << "\n";
      g_error_free(error);
    }
  }
}

// Answering FALSE leaves the decision to WebKit's default handling, as happens for response
// checks. TRUE means the decision was settled here: app pages and about:blank load in the view,
// while other navigations and all new-window requests are ignored and passed to open_externally.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool inside = is_app_uri(uri) || (uri && std::strcmp(uri, "about:blank") == 0);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && inside) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  open_externally(uri);
  return TRUE;
}

}  // namespace

App::App(AppOptions options) : options_(options) {
  // Several instances may run side by side; each keeps its own windows.
  app_ = gtk_application_new(kAppId, G_APPLICATION_NON_UNIQUE);
  // A closed window's watcher stops with it (quitting closes every window).
  windows_ = std::make_unique<WindowRegistry>(
      app_, [this](const std::string& label) { return make_view(label); },
      [this](const std::string& label) {
        // host_ is read when the callback runs, not when it is made, so the lambda can be stored
        // before host_ exists. The registry must not call it until the next statement has
        // finished.
        host_->window_resources().release(label);
        if (label == kMainWindowLabel) drop_early_listing();
      });
  // Nothing is launched at this point. The program is only remembered, and the windows close as
  // they do on quit, so pages can still write their edits.
  host_ = std::make_unique<GuiHost>(*windows_, [this](const std::string& program) {
    relaunch_program_ = program;
    close_all_windows();
  });
  dispatcher_ = std::make_unique<Dispatcher>(make_command_table(), *host_);
  // Has to come after both dispatcher_ and host_: the listing looks its command up in the first
  // and runs it with the second.
  start_early_listing();
  g_signal_connect(app_, "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(app_, "activate", G_CALLBACK(on_activate), this);
}

App::~App() {
  // The timer's callback holds a pointer to this object, so a pending timer must go first. Zero
  // means it was never started or has already fired.
  if (early_listing_expiry_ != 0) g_source_remove(early_listing_expiry_);
  early_listing_.reset();  // a listing still running finishes while the dispatcher and host exist
  dispatcher_.reset();  // answers in flight finish before the windows go
  // Still null if the startup signal never came.
  if (web_context_) g_object_unref(web_context_);
  g_object_unref(app_);
}

// The main window reopens the saved vault, and its page lists it first thing: the listing
// starts now, beside the window's and the web process's own start-up.
void App::start_early_listing() {
  // Read as the main window, because any other label would get a null vaultPath.
  Result<Json> saved = settings::load_app_state(kMainWindowLabel);
  // An unreadable state or one without a saved vault is no error here; the app just starts without
  // an early listing.
  if (!saved || !saved->is_object() || !(*saved)["vaultPath"].is_string()) return;
  const Command* list_notes = dispatcher_->table().find("list_notes");
  if (list_notes == nullptr) return;
  std::string vault = (*saved)["vaultPath"].get<std::string>();
  // The work keeps its own copies of the command and the path but a plain pointer to this App,
  // which is why the destructor lets go of the listing before the dispatcher.
  early_listing_ = std::make_shared<vault::EarlyListing>(
      kMainWindowLabel, vault, [this, command = *list_notes, vault] {
        // Runs the registered list_notes command with the main window as its caller, so the early
        // answer comes from the same handler as one the page asks for.
        return make_ready(run_command(command, Json{{"vault", vault}}, CallContext{kMainWindowLabel, *host_}));
      });
  // Unclaimed, it lives as long as an answer nobody fetched.
  early_listing_expiry_ = g_timeout_add_seconds(
      static_cast<guint>(LargeAnswers::kUnclaimedLifetime.count()), +[](gpointer data) -> gboolean {
        auto* self = static_cast<App*>(data);
        // Returning G_SOURCE_REMOVE destroys the source. Without clearing the id, the destructor
        // would try to remove a source that no longer exists.
        self->early_listing_expiry_ = 0;
        self->drop_early_listing();
        return G_SOURCE_REMOVE;
      }, this);
}

// Reached from the expiry timer and from the main window's closing. The pointer is null when no
// listing was started, and it stays set after the drop, since views hold shares of the same
// object.
void App::drop_early_listing() {
  if (early_listing_) early_listing_->drop();
}

// GApplication gets a made-up argument list with just a program name, so the real command line
// never reaches its option parser. The call returns the exit status once the main loop has ended.
int App::run() {
  char program[] = "velloran";
  char* argv[] = {program, nullptr};
  return g_application_run(G_APPLICATION(app_), 1, argv);
}

// Startup is emitted once, ahead of activate, so web_context_ is set before make_view needs it.
// The menu also belongs here, because GTK accepts a menu bar only after the application is
// registered.
void App::on_startup(GApplication*, gpointer data) {
  auto* self = static_cast<App*>(data);
  self->create_web_context();
  self->install_menu();
}

void App::on_activate(GApplication* app, gpointer data) {
  auto* self = static_cast<App*>(data);
  // With no window open, the application would end right after activation. The hold prevents that,
  // and the session's will-close handler in create_web_context releases it.
  if (self->options_.automation) {
    // The WebDriver session asks for its windows; keep running until it ends.
    g_application_hold(app);
    return;
  }
  // A repeated activation leaves an existing main window as it is.
  if (!self->windows_->contains(kMainWindowLabel)) self->windows_->open(kMainWindowLabel);
}

void App::open_further_window() {
  try {
    // The menu action arrives through GLib's C code, which an exception must not unwind through,
    // so it is caught in this method.
    windows_->open_session_window();
  } catch (const std::exception& e) {
    // The app keeps running with the windows it has.
    std::cerr << "failed to open new window: " << e.what() << std::endl;
  }
}

void App::close_all_windows() {
  // Every window closes as if closed by hand, so each page writes its waiting
  // edits; the app ends when the last window has gone. A close waits for its
  // page, so the windows are held while others close.
  GList* open = g_list_copy_deep(gtk_application_get_windows(app_), reinterpret_cast<GCopyFunc>(g_object_ref), nullptr);
  // Walks the copy, because the application's own list can lose entries as windows close.
  for (GList* item = open; item != nullptr; item = item->next) gtk_window_close(GTK_WINDOW(item->data));
  g_list_free_full(open, g_object_unref);
}

void App::install_menu() {
  // GTK exposes these under the "app." prefix, so "quit" here is "app.quit" in the menu and the
  // accelerators below. Renaming an action means changing all of them, or its menu item goes dead.
  static const GActionEntry actions[] = {
      {"new-window",
       +[](GSimpleAction*, GVariant*, gpointer data) { static_cast<App*>(data)->open_further_window(); },
       nullptr, nullptr, nullptr, {}},
      {"close-window",
       +[](GSimpleAction*, GVariant*, gpointer data) {
         // There may be no active window, in which case the action does nothing.
         if (GtkWindow* window = gtk_application_get_active_window(static_cast<App*>(data)->app_)) gtk_window_close(window);
       },
       nullptr, nullptr, nullptr, {}},
      {"quit",
       +[](GSimpleAction*, GVariant*, gpointer data) { static_cast<App*>(data)->close_all_windows(); },
       nullptr, nullptr, nullptr, {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(app_), actions, G_N_ELEMENTS(actions), this);

  GMenu* file = g_menu_new();
  GMenu* windows_section = g_menu_new();
  g_menu_append(windows_section, "New Window", "app.new-window");
  GMenu* close_section = g_menu_new();
  g_menu_append(close_section, "Close Window", "app.close-window");
  g_menu_append(close_section, "Quit", "app.quit");
  // Two sections without labels make GTK draw a separator between New Window and the closing
  // items.
  g_menu_append_section(file, nullptr, G_MENU_MODEL(windows_section));
  g_menu_append_section(file, nullptr, G_MENU_MODEL(close_section));
  GMenu* bar = g_menu_new();
  g_menu_append_submenu(bar, "File", G_MENU_MODEL(file));
  gtk_application_set_menubar(app_, G_MENU_MODEL(bar));
  // Primary is the Control key on Linux. Each list ends with a null pointer, as GTK expects.
  static const char* close_accels[] = {"<Primary>w", nullptr};
  static const char* quit_accels[] = {"<Primary>q", nullptr};
  gtk_application_set_accels_for_action(app_, "app.close-window", close_accels);
  gtk_application_set_accels_for_action(app_, "app.quit", quit_accels);
  // Parent menus and the application keep their own references, so the ones from g_menu_new are
  // given up here.
  for (GMenu* menu : {file, windows_section, close_section, bar}) g_object_unref(menu);
}

void App::create_web_context() {
  // The web view keeps its storage (localStorage, IndexedDB) in the per-user data folder.
  const std::string data = (platform::user_data_dir() / "webview").string();
  const std::string cache = (platform::user_data_dir() / "webview-cache").string();
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  // Tells the asset scheme which vault the requesting view's window has open. A null view, one the
  // registry does not know, or a window without an open vault gives no path.
  register_asset_scheme(web_context_, [this](WebKitWebView* view) -> std::optional<std::string> {
    const AppWindow* window = view ? windows_->find(view) : nullptr;
    if (window == nullptr) return std::nullopt;
    std::optional<std::string> vault;
    host_->window_resources().inspect(window->label, vault::kWindowVaultSlot, [&vault](const WindowResource* held) {
      // The cast yields null for an empty slot as well as for another kind of resource. The path
      // is copied out, so nothing refers to the held resource after inspect returns.
      if (const auto* open = dynamic_cast<const vault::WindowVault*>(held)) vault = open->path;
    });
    return vault;
  }, large_answers_.get());

  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
                       auto* self = static_cast<App*>(data);
                       // Set before create-web-view is connected, because make_view reads it to
                       // mark the new view as controlled by automation.
                       self->automation_ = session;
                       WebKitApplicationInfo* info = webkit_application_info_new();
                       webkit_application_info_set_name(info, kAutomationBrowserName);
                       webkit_application_info_set_version(info, 0, 3, 0);
                       webkit_automation_session_set_application_info(session, info);
                       webkit_application_info_unref(info);
                       g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), self);
                       g_signal_connect(session, "will-close", G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) {
                                          auto* app = static_cast<App*>(d);
                                          app->automation_ = nullptr;
                                          // Balances the hold taken in on_activate; after it, only
                                          // open windows keep the application running.
                                          g_application_release(G_APPLICATION(app->app_));
                                        }),
                                        self);
                     }),
                     this);
  }
}

WebKitWebView* App::on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  auto* self = static_cast<App*>(data);
  // The session's first window is the main window; later ones are further windows.
  AppWindow& window = self->windows_->contains(kMainWindowLabel) ? self->windows_->open_session_window()
                                                                   : self->windows_->open(kMainWindowLabel);
  return window.view;
}

// Builds the view for a window of any label; the label itself makes no difference. The startup
// handler must have run, since web_context_ is used here.
WebKitWebView* App::make_view(const std::string&) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Injected at document start, so it runs before the page's own scripts, and in the top frame
  // only, so embedded frames do not get it.
  WebKitUserScript* script = webkit_user_script_new(kInjectedScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  // These three properties can be set only during construction, so the content manager and its
  // script have to be ready first.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                            content, "is-controlled-by-automation", automation_ != nullptr, nullptr));
  g_object_unref(content);  // the view holds it
  // The dispatcher, registry and large answers go in as plain pointers and must outlive the
  // bridge's use of them; the early listing is shared and may be null.
  install_bridge(content,
                 TransportContext{dispatcher_.get(), windows_.get(), view, large_answers_.get(), early_listing_});
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);

  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // The variable's presence alone counts: an empty value or 0 turns the developer tools on too.
  webkit_settings_set_enable_developer_extras(settings, g_getenv("VELLORAN_DEVTOOLS") != nullptr);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  return view;
}

}  // namespace velloran::shell
