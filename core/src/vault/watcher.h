#pragma once
// The vault watcher: reports changes that may concern notes anywhere below a
// folder, made by this program or any other.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "bridge/window_resources.h"
#include "common/result.h"

struct inotify_event;

namespace velloran::vault {

/// An inotify subscription to a whole folder tree: one watch per folder,
/// folders created or moved in later watched as they appear. Links to folders
/// are not followed, so the watch never leaves the tree.
class TreeWatcher {
 public:
  using OnChange = std::function<void()>;

  /// Watches `root` and every folder below it for `window` (its label), whose
  /// own saves are not reported back. Fails when `root` itself cannot be
  /// watched (it does not exist, say).
  static Result<std::unique_ptr<TreeWatcher>> open(const std::string& root, std::string window = "");

  ~TreeWatcher();
  TreeWatcher(const TreeWatcher&) = delete;
  TreeWatcher& operator=(const TreeWatcher&) = delete;

  /// Handles every change queued so far (waiting for the first when `wait`),
  /// calling `on_change` once for each that may concern a note: one naming a
  /// ".md" path, a new folder that already holds notes, or a lost queue.
  /// Answers false once nothing is left to watch.
  bool handle_changes(bool wait, const OnChange& on_change);

  /// Readable when changes are queued (for waiting on it beside other things).
  int wait_fd() const { return fd_; }

 private:
  TreeWatcher(int fd, std::string root, std::string window)
      : fd_(fd), root_(std::move(root)), window_(std::move(window)) {}
  bool is_own_save(const std::string& path) const;

  bool add_tree(const std::string& top, std::uint32_t top_mask);
  void forget_tree(const std::string& folder);
  void rename_tree(const std::string& from, const std::string& to);
  void handle_event(const struct inotify_event& event, const OnChange& on_change);
  void forget_unmatched_moves();

  int fd_;
  std::string root_;
  std::string window_;
  std::unordered_map<int, std::string> folders_;  // watch descriptor → the folder's current path
  std::unordered_map<std::uint32_t, std::string> moved_out_;  // rename cookie → folder moved away
};

/// A vault watched on a thread of its own, which calls `on_change` for every
/// change that may concern a note until the watcher is destroyed. It belongs
/// to the window that asked for it.
class VaultWatcher : public WindowResource {
 public:
  /// Starts the thread, or fails with the system's text when it cannot.
  /// Whether the subscription works is never reported: a vault that cannot be
  /// watched ends its thread quietly. The saves of `window` are not reported.
  static Result<std::unique_ptr<VaultWatcher>> start(const std::string& vault, TreeWatcher::OnChange on_change,
                                                     std::string window = "");

  /// Stops the thread and waits for it: nothing of the watcher runs after.
  ~VaultWatcher() override;
  VaultWatcher(const VaultWatcher&) = delete;
  VaultWatcher& operator=(const VaultWatcher&) = delete;

 private:
  explicit VaultWatcher(int stop_fd) : stop_fd_(stop_fd) {}
  void run(const std::string& vault, const std::string& window, const TreeWatcher::OnChange& on_change) const;

  int stop_fd_;  // an eventfd: readable once the watcher is to stop
  std::thread thread_;
};

}  // namespace velloran::vault
