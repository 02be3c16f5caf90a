#include "vault/watcher.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "vault/note_rules.h"
#include "vault/own_writes.h"

namespace velloran::vault {

namespace {

// How long the watcher lets changes settle before it looks at them.
constexpr int kSettleMs = 50;


// Every kind of change; opening and reading files is left out, so listing the
// vault after an event never causes another one.
constexpr std::uint32_t kChanges = IN_ATTRIB | IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK;
// The root may be given as a link; below it only real folders are watched.
constexpr std::uint32_t kRootMask = kChanges;
constexpr std::uint32_t kFolderMask = kChanges | IN_ONLYDIR | IN_DONT_FOLLOW;

std::string_view last_component(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool is_at_or_below(const std::string& path, const std::string& folder) {
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool is_real_folder(const dirent& entry, const std::string& path) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// A note exactly as the window's last save of it left it: the event is that
// save's own (a later change by anyone leaves other times).
bool TreeWatcher::is_own_save(const std::string& path) const {
  struct stat info {};
  return !window_.empty() && ::lstat(path.c_str(), &info) == 0 && OwnWrites::of_process().is_as_saved(window_, info);
}

Result<std::unique_ptr<TreeWatcher>> TreeWatcher::open(const std::string& root, std::string window) {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return Error{platform::error_text(errno)};
  std::unique_ptr<TreeWatcher> watcher(new TreeWatcher(fd, root, std::move(window)));
  if (::inotify_add_watch(fd, root.c_str(), kRootMask) < 0) return Error{platform::error_text(errno)};
  watcher->add_tree(root, kRootMask);
  return watcher;
}

TreeWatcher::~TreeWatcher() { ::close(fd_); }

// Watches `top` and every real folder below it, each one before listing it so
// that nothing created meanwhile goes unseen. Answers whether a note turned
// up: changes made in a new folder before its watch existed were never seen.
bool TreeWatcher::add_tree(const std::string& top, std::uint32_t top_mask) {
  bool found_note = false;
  std::vector<std::pair<std::string, std::uint32_t>> pending{{top, top_mask}};
  while (!pending.empty()) {
    const auto [folder, mask] = std::move(pending.back());
    pending.pop_back();
    // A folder that vanished, became a link, or is past the system's watch
    // limit is left out; the rest of the tree is still watched.
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), mask);
    if (wd < 0) continue;
    folders_[wd] = folder;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) continue;
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string path = folder + "/" + entry->d_name;
      if (is_real_folder(*entry, path)) {
        pending.emplace_back(std::move(path), kFolderMask);
      } else if (is_note_name(name)) {
        found_note = true;
      }
    }
  }
  return found_note;
}

void TreeWatcher::forget_tree(const std::string& folder) {
  for (auto it = folders_.begin(); it != folders_.end();) {
    if (is_at_or_below(it->second, folder)) {
      ::inotify_rm_watch(fd_, it->first);
      it = folders_.erase(it);
    } else {
      ++it;
    }
  }
}

// A folder renamed inside the tree keeps its watches (they follow the folder,
// not its name); only the remembered paths change.
void TreeWatcher::rename_tree(const std::string& from, const std::string& to) {
  for (auto& [wd, path] : folders_) {
    if (is_at_or_below(path, from)) path = to + path.substr(from.size());
  }
}

void TreeWatcher::handle_event(const inotify_event& event, const OnChange& on_change) {
  if (event.mask & IN_Q_OVERFLOW) {
    // Changes were lost, notes among them perhaps, and folders made meanwhile
    // are not watched yet: report, and walk the tree again.
    on_change();
    add_tree(root_, kRootMask);
    return;
  }
  const auto it = folders_.find(event.wd);
  if (it == folders_.end()) return;
  if (event.mask & IN_IGNORED) {
    folders_.erase(it);
    return;
  }
  const bool named = event.len > 0 && event.name[0] != '\0';
  const std::string path = named ? it->second + "/" + event.name : it->second;
  if (is_note_name(last_component(path)) && !is_own_save(path)) on_change();
  if (!named || !(event.mask & IN_ISDIR)) return;

  if (event.mask & IN_MOVED_FROM) {
    moved_out_[event.cookie] = path;
  } else if (event.mask & IN_MOVED_TO) {
    if (const auto from = moved_out_.find(event.cookie); from != moved_out_.end()) {
      rename_tree(from->second, path);
      moved_out_.erase(from);
    } else if (add_tree(path, kFolderMask)) {
      on_change();
    }
  } else if ((event.mask & IN_CREATE) && add_tree(path, kFolderMask)) {
    on_change();
  }
}

// A folder moved away with no arrival seen: it left the tree (or its arrival
// comes later and will be watched afresh), so its watches must not report
// changes from outside.
void TreeWatcher::forget_unmatched_moves() {
  for (const auto& [cookie, folder] : moved_out_) forget_tree(folder);
  moved_out_.clear();
}

bool TreeWatcher::handle_changes(bool wait, const OnChange& on_change) {
  if (wait) {
    pollfd ready{fd_, POLLIN, 0};
    while (::poll(&ready, 1, -1) < 0) {
      if (errno != EINTR) return false;
    }
  }
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t size = ::read(fd_, buffer, sizeof buffer);
    if (size < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return false;
      break;
    }
    for (ssize_t offset = 0; offset < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      handle_event(*event, on_change);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  forget_unmatched_moves();
  return !folders_.empty();
}

Result<std::unique_ptr<VaultWatcher>> VaultWatcher::start(const std::string& vault, TreeWatcher::OnChange on_change,
                                                         std::string window) {
  const int stop_fd = ::eventfd(0, EFD_CLOEXEC);
  if (stop_fd < 0) return Error{platform::error_text(errno)};
  std::unique_ptr<VaultWatcher> watcher(new VaultWatcher(stop_fd));
  try {
    watcher->thread_ = std::thread([self = watcher.get(), vault, window = std::move(window), on_change = std::move(on_change)] {
      self->run(vault, window, on_change);
    });
  } catch (const std::system_error& error) {
    return Error{error.code().message()};
  }
  return watcher;
}

VaultWatcher::~VaultWatcher() {
  const std::uint64_t one = 1;
  while (::write(stop_fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
  if (thread_.joinable()) thread_.join();
  ::close(stop_fd_);
}

void VaultWatcher::run(const std::string& vault, const std::string& window, const TreeWatcher::OnChange& on_change) const {
  Result<std::unique_ptr<TreeWatcher>> watcher = TreeWatcher::open(vault, window);
  if (!watcher) return;
  bool changed = false;
  const TreeWatcher::OnChange note_change = [&changed] { changed = true; };
  for (;;) {
    std::array<pollfd, 2> waited{{{(*watcher)->wait_fd(), POLLIN, 0}, {stop_fd_, POLLIN, 0}}};
    if (::poll(waited.data(), waited.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waited[1].revents != 0) return;
    // A moment's wait before looking: a save of this program's own is known
    // as its own once the save has noted what it left, right after the file
    // took its place; and a burst of changes is reported once.
    pollfd stop{stop_fd_, POLLIN, 0};
    if (::poll(&stop, 1, kSettleMs) > 0) return;
    changed = false;
    if (!(*watcher)->handle_changes(false, note_change)) return;
    if (!changed) continue;
    // A report that fails is dropped; the watcher goes on.
    try {
      on_change();
    } catch (...) {
    }
  }
}

}  // namespace velloran::vault
