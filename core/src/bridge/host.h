#pragma once
// What a command may ask of the program hosting it (the GUI shell or the
// headless runner). Every method is safe to call from any thread.

#include <optional>
#include <string>

#include "bridge/window_resources.h"
#include "common/json.h"
#include "common/result.h"

namespace velloran {

class Host {
 public:
  virtual ~Host() = default;

  /// Sends an event to every window (or prints an event line in headless mode).
  virtual void emit(const std::string& event, const Json& payload) = 0;

  /// Retitles the window with this label.
  virtual Status set_window_title(const std::string& window, const std::string& title) = 0;

  /// Shows the native folder chooser and waits; nullopt when the user cancels.
  virtual std::optional<std::string> choose_folder() = 0;

  /// Ends the program once its windows have closed as on quit, and starts
  /// `program` in its place. A host without windows (the headless runner)
  /// does nothing: whoever started it starts the new version.
  virtual void relaunch(const std::string& program) { (void)program; }

  /// What each window owns, such as its vault watcher; the host releases a
  /// window's resources when the window closes. Resources may call back into
  /// the host (emit), so a host whose methods use its own members calls
  /// window_resources().release_all() first thing in its destructor.
  WindowResources& window_resources() { return window_resources_; }

 private:
  WindowResources window_resources_;
};

/// The calling window and its host, handed to every command body.
struct CallContext {
  std::string window;  // label of the calling window ("main", "session-…")
  Host& host;
};

/// Folder picking with the VELLORAN_PICK_FOLDER override that automated tests
/// use: set to a path it answers that path, set to "" it answers a cancel.
std::optional<std::string> pick_folder(Host& host);

}  // namespace velloran
