/*
 * Keeps one map from a window and slot to the resource held there, guarded by a single mutex. The
 * calls that drop resources move them into a local declared outside the lock's block, so their
 * destructors run once the mutex is free.
 */
#include "bridge/window_resources.h"

#include <vector>

namespace velloran {

// Resources are stopped after the lock is let go: stopping waits for their
// threads, which must never wait on this lock in turn.

void WindowResources::replace(const std::string& window, const std::string& slot,
                              std::unique_ptr<WindowResource> resource) {
  std::unique_ptr<WindowResource> previous;
  {
    std::lock_guard lock(mutex_);
    // A new key starts with a null pointer, so a first resource stops nothing.
    std::unique_ptr<WindowResource>& held = owned_[{window, slot}];
    previous = std::exchange(held, std::move(resource));
  }
}

void WindowResources::release(const std::string& window) {
  std::vector<std::unique_ptr<WindowResource>> stopped;
  {
    std::lock_guard lock(mutex_);
    // Keys sort by window before slot: among (a,x), (b,x), (b,y), releasing b takes the last two.
    for (auto it = owned_.lower_bound({window, ""}); it != owned_.end() && it->first.first == window;) {
      stopped.push_back(std::move(it->second));
      it = owned_.erase(it);
    }
  }
}

void WindowResources::release_all() {
  std::map<std::pair<std::string, std::string>, std::unique_ptr<WindowResource>> stopped;
  {
    std::lock_guard lock(mutex_);
    stopped.swap(owned_);
  }
}

void WindowResources::inspect(const std::string& window, const std::string& slot,
                              const std::function<void(const WindowResource*)>& use) const {
  std::lock_guard lock(mutex_);
  const auto it = owned_.find({window, slot});
  use(it == owned_.end() ? nullptr : it->second.get());
}

std::size_t WindowResources::size() const {
  std::lock_guard lock(mutex_);
  return owned_.size();
}

}  // namespace velloran
