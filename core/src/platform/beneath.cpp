#include "platform/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "platform/syscalls.h"
#include "platform/unique_fd.h"

namespace velloran::platform {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;
// openat2 answers EAGAIN when a rename elsewhere raced a ".." it was checking.
constexpr int kRaceRetries = 8;

void push_components_front(std::deque<std::string>& pending, std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  pending.insert(pending.begin(), parts.begin(), parts.end());
}

// What readlinkat answers for `name` in `folder_fd`, or nothing when it is not a link.
bool read_link(int folder_fd, const std::string& name, std::string& target) {
  char buffer[4096];
  const ssize_t n = ::readlinkat(folder_fd, name.c_str(), buffer, sizeof buffer);
  if (n < 0 || static_cast<std::size_t>(n) == sizeof buffer) return false;
  target.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

// The rule of RESOLVE_BENEATH, one component at a time: every step opens a
// single name relative to a folder already held, never following a link
// itself; a link met on the way is read and its text put in front of what
// is left, so ".." in it is checked against the folders held like any other.
int walk_beneath(int root_fd, std::string_view path, int flags, mode_t mode, std::string_view root_path) {
  if (path.starts_with('/')) {
    errno = EXDEV;
    return -1;
  }
  std::deque<std::string> pending;
  push_components_front(pending, path);
  if (pending.empty()) return ::openat(root_fd, ".", flags | O_CLOEXEC, mode);

  std::vector<UniqueFd> descent;  // the folders below root_fd on the way down
  auto current = [&] { return descent.empty() ? root_fd : descent.back().get(); };
  int hops = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.front());
    pending.pop_front();
    const bool last = pending.empty();
    if (name == "..") {
      if (descent.empty()) {
        errno = EXDEV;
        return -1;
      }
      descent.pop_back();
      if (last) return ::openat(current(), ".", (flags & ~(O_CREAT | O_EXCL)) | O_CLOEXEC, mode);
      continue;
    }
    int fd = last ? syscalls().openat(current(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode)
                  : ::openat(current(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      if (last) return fd;
      descent.emplace_back(fd);
      continue;
    }
    const int failure = errno;
    if ((last && (flags & O_NOFOLLOW)) || (failure != ELOOP && failure != ENOTDIR)) return -1;
    std::string target;
    if (!read_link(current(), name, target)) {
      errno = failure;
      return -1;
    }
    if (++hops > kMaxLinkHops) {
      errno = ELOOP;
      return -1;
    }
    if (target.empty()) {
      errno = ENOENT;
      return -1;
    }
    if (target.starts_with('/')) {
      // An absolute link is followed only into the folder, and from the folder's own descriptor.
      const std::optional<std::string> inside = below_root(target, root_path);
      if (!inside) {
        errno = EXDEV;
        return -1;
      }
      target = *inside;
      descent.clear();
    }
    push_components_front(pending, target);
    if (pending.empty()) pending.emplace_back(".");  // a link to "." names the folder it is in
  }
  errno = ENOENT;
  return -1;
}

}  // namespace

std::optional<std::string> below_root(std::string_view target, std::string_view root_path) {
  if (root_path.empty() || !root_path.starts_with('/') || !target.starts_with(root_path)) return std::nullopt;
  std::string_view rest = target.substr(root_path.size());
  if (root_path != "/" && !rest.empty() && rest.front() != '/') return std::nullopt;  // "/vault-other"
  while (rest.starts_with('/')) rest.remove_prefix(1);
  return std::string(rest);
}

std::string real_path_of(int fd) {
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (n <= 0 || static_cast<std::size_t>(n) == sizeof buffer || buffer[0] != '/') return "";
  return std::string(buffer, static_cast<std::size_t>(n));
}

int open_beneath(int root_fd, std::string_view path, int flags, mode_t mode, std::string_view root_path) {
  const std::string text = path.empty() ? std::string(".") : std::string(path);
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0;; ++attempt) {
    const long fd = syscalls().openat2(root_fd, text.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == EAGAIN && attempt < kRaceRetries) continue;
    // The kernel refuses every absolute link; one that leads into the folder is followed by hand.
    const bool absolute_link_maybe = errno == EXDEV && !root_path.empty() && !text.starts_with('/');
    if (errno != ENOSYS && !absolute_link_maybe) return -1;
    return walk_beneath(root_fd, text, flags, mode, root_path);
  }
}

}  // namespace velloran::platform
