#pragma once
// Notes each window has just saved, so that the window's own vault watcher
// does not report its saves back to it as changes: each report makes a window
// list the whole vault again, which on a vault of tens of thousands of notes
// cost the page seconds after every pause in typing. Another window's watcher
// still reports them, so every other window showing the vault sees the save.
// A file is known by its identity and what its last save left (size, times);
// any later change by anyone differs from that and is reported as before.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace velloran::vault {

class OwnWrites {
 public:
  /// The saves of this process.
  static OwnWrites& of_process();

  /// Remembers the file as `info` describes it right after `window` saved it.
  void saved(const std::string& window, const struct stat& info);

  /// True when `info` describes a file exactly as one of `window`'s remembered saves left it.
  bool is_as_saved(const std::string& window, const struct stat& info) const;

  /// At most this many saves are remembered, the newest.
  static constexpr std::size_t kRemembered = 256;

 private:
  struct Saved {
    std::string window;
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
  };
  static Saved of(const std::string& window, const struct stat& info);
  static bool same(const Saved& a, const Saved& b);

  mutable std::mutex mutex_;
  std::deque<Saved> saves_;
};

}  // namespace velloran::vault
