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

namespace {

using DirHandle = std::unique_ptr<DIR, int (*)(DIR*)>;

Error errno_error() { return Error{error_text(errno)}; }

// Some file systems (older network and FUSE ones) refuse RENAME_NOREPLACE;
// there the check just made by the caller is all the protection there is.
bool flags_refused(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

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

// Empties the open folder `fd` (taken over and closed). Every entry is first
// unlinked, which removes files and links without following them; only real
// folders (EISDIR) are opened, with O_NOFOLLOW, and emptied in turn.
Status remove_contents(int fd) {
  DirHandle dir(::fdopendir(fd), &::closedir);
  if (!dir) {
    const Error error = errno_error();
    ::close(fd);
    return error;
  }
  const int dir_fd = ::dirfd(dir.get());
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) return errno == 0 ? Status{} : Status{errno_error()};
    const char* name = entry->d_name;
    if (std::string_view(name) == "." || std::string_view(name) == "..") continue;
    if (::unlinkat(dir_fd, name, 0) == 0) continue;
    if (errno != EISDIR) return errno_error();
    const int child = ::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) return errno_error();
    if (Status emptied = remove_contents(child); !emptied) return emptied;
    if (::unlinkat(dir_fd, name, AT_REMOVEDIR) != 0) return errno_error();
  }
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
class TreeCopy {
 public:
  Status copy_folder(const fs::path& from, const fs::path& to) {
    struct stat source {};
    if (::stat(from.c_str(), &source) != 0) return errno_error();
    if (::mkdir(to.c_str(), 0777) != 0) return errno_error();
    struct stat made {};
    if (::stat(to.c_str(), &made) == 0) created_.push_back(id_of(made));

    DirHandle dir(::opendir(from.c_str()), &::closedir);
    if (!dir) return errno_error();
    descent_.push_back(id_of(source));
    Status status = copy_entries(dir.get(), from, to);
    descent_.pop_back();
    return status;
  }

 private:
  Status copy_entries(DIR* dir, const fs::path& from, const fs::path& to) {
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (entry == nullptr) return errno == 0 ? Status{} : Status{errno_error()};
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (Status copied = copy_entry(from / name, to / name); !copied) return copied;
    }
  }

  Status copy_entry(const fs::path& from, const fs::path& to) {
    struct stat info {};
    if (::stat(from.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return copy_plain_file(from, to);
    if (!seen(id_of(info))) return copy_folder(from, to);
    return copy_link_as_link(from, to);
  }

  bool seen(FolderId id) const {
    return std::find(descent_.begin(), descent_.end(), id) != descent_.end() ||
           std::find(created_.begin(), created_.end(), id) != created_.end();
  }

  // A folder already being copied, reached again: a link is copied as the
  // same link; a real folder (only reachable through such a link) is left out.
  static Status copy_link_as_link(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(from, ec))) return {};
    const fs::path target = fs::read_symlink(from, ec);
    if (!ec) fs::create_symlink(target, to, ec);
    if (ec) return Error{ec.message()};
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

bool is_folder(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Status rename_no_replace(const fs::path& from, const fs::path& to, const char* exists_message) {
  int result = syscalls().renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (result != 0 && flags_refused(errno)) {
    if (item_exists(to)) return Error{exists_message};
    result = syscalls().rename(from.c_str(), to.c_str());
  }
  if (result == 0) return {};
  if (errno == EEXIST) return Error{exists_message};
  return errno_error();
}

Status write_new_file(const fs::path& path, std::string_view bytes, const char* exists_message) {
  const int fd = syscalls().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? Status{Error{exists_message}} : Status{errno_error()};
  Status written = write_all(fd, bytes);
  if (syscalls().close(fd) != 0 && written) written = errno_error();
  if (!written) syscalls().unlink(path.c_str());
  return written;
}

Status remove_tree(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno_error();
  if (!S_ISDIR(info.st_mode)) {
    if (syscalls().unlink(path.c_str()) != 0) return errno_error();
    return {};
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno_error();
  if (Status emptied = remove_contents(fd); !emptied) return emptied;
  if (::rmdir(path.c_str()) != 0) return errno_error();
  return {};
}

Status copy_tree(const fs::path& from, const fs::path& to) { return TreeCopy().copy_folder(from, to); }

Status copy_plain_file(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::none, ec);
  if (ec) return Error{ec.message()};
  return {};
}

}  // namespace velloran::vault
