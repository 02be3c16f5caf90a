#include "vault/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "platform/syscalls.h"

namespace velloran::vault {

namespace fs = std::filesystem;
using platform::error_text;
using platform::syscalls;
using platform::UniqueFd;

namespace {

using DirHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

Error errno_error() { return Error{error_text(errno)}; }

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = syscalls().write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// The entries of an open folder, read through a descriptor of its own so the
// caller's stays open.
Result<DirHandle> open_listing(int folder_fd) {
  const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno_error();
  DirHandle dir(::fdopendir(fd), &::closedir);
  if (!dir) {
    const Error error = errno_error();
    ::close(fd);
    return error;
  }
  return dir;
}

// Calls `each` with every entry name of the folder but "." and "..".
template <class Each>
Status for_each_entry(int folder_fd, Each each) {
  Result<DirHandle> dir = open_listing(folder_fd);
  if (!dir) return std::move(dir).take_error();
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir->get());
    if (entry == nullptr) return errno == 0 ? Status{} : Status{errno_error()};
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (Status done = each(name); !done) return done;
  }
}

// Empties the open folder. Every entry is first unlinked, which removes files
// and links without following them; only real folders (EISDIR) are opened,
// with O_NOFOLLOW, and emptied in turn.
Status remove_contents(int folder_fd) {
  return for_each_entry(folder_fd, [folder_fd](const std::string& name) -> Status {
    if (syscalls().unlinkat(folder_fd, name.c_str(), 0) == 0) return {};
    if (errno != EISDIR) return errno_error();
    const UniqueFd child(::openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!child.valid()) return errno_error();
    if (Status emptied = remove_contents(child.get()); !emptied) return emptied;
    if (syscalls().unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR) != 0) return errno_error();
    return {};
  });
}

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

FolderId id_of(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// One recursive folder copy. It remembers the source folders on the current
// descent and the folders it has created, and never enters either again: a
// link back to an ancestor would otherwise make the copy descend without end,
// and a link to the copy's own parent would make it copy what it is writing.
// Sources are read as the listing reads them (links followed); every target
// is made inside the folder created for it, never through a link.
class TreeCopy {
 public:
  Status copy_folder(int from_fd, int to_parent, const std::string& name) {
    struct stat source {};
    if (::fstat(from_fd, &source) != 0) return errno_error();
    if (::mkdirat(to_parent, name.c_str(), 0777) != 0) return errno_error();
    const UniqueFd made(::openat(to_parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!made.valid()) return errno_error();
    struct stat made_info {};
    if (::fstat(made.get(), &made_info) == 0) created_.push_back(id_of(made_info));

    descent_.push_back(id_of(source));
    Status status = for_each_entry(from_fd, [&](const std::string& entry) {
      return copy_entry(from_fd, entry, made.get());
    });
    descent_.pop_back();
    return status;
  }

 private:
  Status copy_entry(int from_dir, const std::string& name, int to_dir) {
    const UniqueFd source(::openat(from_dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!source.valid()) return errno_error();
    struct stat info {};
    if (::fstat(source.get(), &info) != 0) return errno_error();
    if (S_ISREG(info.st_mode)) return copy_file(source.get(), Place{UniqueFd(::dup(to_dir)), name, ""});
    if (!S_ISDIR(info.st_mode)) return {};
    if (!seen(id_of(info))) return copy_folder(source.get(), to_dir, name);
    return copy_link_as_link(from_dir, name, to_dir);
  }

  bool seen(FolderId id) const {
    return std::find(descent_.begin(), descent_.end(), id) != descent_.end() ||
           std::find(created_.begin(), created_.end(), id) != created_.end();
  }

  // A folder already being copied, reached again: a link is copied as the
  // same link; a real folder (only reachable through such a link) is left out.
  static Status copy_link_as_link(int from_dir, const std::string& name, int to_dir) {
    char buffer[4096];
    const ssize_t n = ::readlinkat(from_dir, name.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) return errno == EINVAL ? Status{} : Status{errno_error()};
    buffer[n] = '\0';
    if (::symlinkat(buffer, to_dir, name.c_str()) != 0) return errno_error();
    return {};
  }

  std::vector<FolderId> descent_;
  std::vector<FolderId> created_;
};

}  // namespace

bool item_exists(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool item_exists(const Place& place) {
  struct stat info {};
  return ::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool is_folder(const Place& place) {
  struct stat info {};
  return ::fstatat(place.folder.get(), place.name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

bool same_item(const Place& a, const Place& b) {
  struct stat first {}, second {};
  return ::fstatat(a.folder.get(), a.name.c_str(), &first, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(b.folder.get(), b.name.c_str(), &second, AT_SYMLINK_NOFOLLOW) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

Status rename_no_replace(const Place& from, const Place& to, const char* exists_message) {
  if (platform::rename_no_replace_at(from.folder.get(), from.name.c_str(), to.folder.get(), to.name.c_str()) == 0) {
    return {};
  }
  if (errno == EEXIST) return Error{exists_message};
  return errno_error();
}

Status write_new_file(const Place& at, std::string_view bytes, const char* exists_message) {
  const int fd = syscalls().openat(at.folder.get(), at.name.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? Status{Error{exists_message}} : Status{errno_error()};
  Status written = write_all(fd, bytes);
  if (syscalls().close(fd) != 0 && written) written = errno_error();
  if (!written) syscalls().unlinkat(at.folder.get(), at.name.c_str(), 0);
  return written;
}

Status remove_tree(const Place& item) {
  const int folder = item.folder.get();
  struct stat info {};
  if (::fstatat(folder, item.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno_error();
  if (!S_ISDIR(info.st_mode)) {
    if (syscalls().unlinkat(folder, item.name.c_str(), 0) != 0) return errno_error();
    return {};
  }
  const UniqueFd fd(::openat(folder, item.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return errno_error();
  if (Status emptied = remove_contents(fd.get()); !emptied) return emptied;
  if (syscalls().unlinkat(folder, item.name.c_str(), AT_REMOVEDIR) != 0) return errno_error();
  return {};
}

Status copy_tree(int from_fd, const Place& to) { return TreeCopy().copy_folder(from_fd, to.folder.get(), to.name); }

Status copy_file(int from_fd, const Place& to) {
  struct stat info {};
  Result<std::string> bytes = platform::read_open_file(from_fd, &info);
  if (!bytes) return std::move(bytes).take_error();
  return platform::write_new_file_atomically_at(to.folder.get(), to.name, *bytes, info.st_mode & 07777);
}

}  // namespace velloran::vault
