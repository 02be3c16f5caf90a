#pragma once
// What a window owns while it is open, beyond its page: a vault watcher, for
// one. Each window holds at most one resource per slot; giving it another
// stops the one before, and closing the window (or ending the host) stops
// them all.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace velloran {

/// A resource a window owns: its destructor stops it and waits until nothing
/// of it runs any more.
class WindowResource {
 public:
  virtual ~WindowResource() = default;
};

class WindowResources {
 public:
  WindowResources() = default;
  ~WindowResources() { release_all(); }
  WindowResources(const WindowResources&) = delete;
  WindowResources& operator=(const WindowResources&) = delete;

  /// Gives `window` `resource` in `slot`, stopping what the slot held.
  void replace(const std::string& window, const std::string& slot, std::unique_ptr<WindowResource> resource);
  /// Stops everything `window` owns (the window has closed).
  void release(const std::string& window);
  /// Stops everything every window owns.
  void release_all();
  /// Calls `use` with what `window` holds in `slot` (nullptr when nothing),
  /// under the lock, so that it cannot be stopped meanwhile. `use` must be short
  /// and must not call back into this object.
  void inspect(const std::string& window, const std::string& slot,
               const std::function<void(const WindowResource*)>& use) const;
  /// How many resources are held, for tests.
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<WindowResource>> owned_;
};

}  // namespace velloran
