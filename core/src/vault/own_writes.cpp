/*
 * Keeps a bounded, mutex-guarded list of snapshots showing how saved files looked on disk. saved()
 * adds one after a write, and is_as_saved() turns a fresh stat into the same form and looks for an
 * equal entry.
 */
#include "vault/own_writes.h"

#include <algorithm>

namespace velloran::vault {

OwnWrites& OwnWrites::of_process() {
  static OwnWrites writes;
  return writes;
}

OwnWrites::Saved OwnWrites::of(const std::string& window, const struct stat& info) {
  return {window, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

bool OwnWrites::same(const Saved& a, const Saved& b) {
  auto equal = [](const timespec& x, const timespec& y) { return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec; };
  // The change time catches a rewrite that kept the size and put the modification time back.
  return a.window == b.window && a.device == b.device && a.inode == b.inode && a.size == b.size && equal(a.modified, b.modified) &&
         equal(a.changed, b.changed);
}

void OwnWrites::saved(const std::string& window, const struct stat& info) {
  Saved save = of(window, info);
  const std::lock_guard lock(mutex_);
  // A file saved again replaces what its last save left.
  std::erase_if(saves_, [&save](const Saved& s) {
    return s.window == save.window && s.device == save.device && s.inode == save.inode;
  });
  saves_.push_back(std::move(save));
  // One entry is added per call, so dropping one restores the limit: the 257th pushes out the
  // oldest.
  if (saves_.size() > kRemembered) saves_.pop_front();
}

bool OwnWrites::is_as_saved(const std::string& window, const struct stat& info) const {
  const Saved now = of(window, info);
  const std::lock_guard lock(mutex_);
  return std::any_of(saves_.begin(), saves_.end(), [&now](const Saved& s) { return same(s, now); });
}

}  // namespace velloran::vault
