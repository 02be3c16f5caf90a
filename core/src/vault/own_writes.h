#pragma once
// Notes this program has just saved, so that the vault watcher does not
// report its own saves back as changes: each report makes a window list the
// whole vault again, which on a vault of tens of thousands of notes cost the
// page seconds after every pause in typing. A file is known by its identity
// and what its last save left (size, times); any later change by anyone
// differs from that and is reported as before.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace velloran::vault {

class OwnWrites {
 public:
  /// The saves of this process.
  static OwnWrites& of_process();

  /// Remembers the file as `info` describes it right after a save.
  void saved(const struct stat& info);

  /// True when `info` describes a file exactly as one of the remembered saves left it.
  bool is_as_saved(const struct stat& info) const;

  /// At most this many saves are remembered, the newest.
  static constexpr std::size_t kRemembered = 256;

 private:
  struct Saved {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
  };
  static Saved of(const struct stat& info);
  static bool same(const Saved& a, const Saved& b);

  mutable std::mutex mutex_;
  std::deque<Saved> saves_;
};

}  // namespace velloran::vault
