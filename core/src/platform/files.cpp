#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "platform/syscalls.h"
#include "platform/unique_fd.h"

namespace velloran::platform {

namespace fs = std::filesystem;

std::string error_text(int error_number) { return std::strerror(error_number); }

Result<std::string> read_file(const fs::path& path) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return Error{error_text(errno)};
  return read_open_file(fd.get(), nullptr);
}

Result<std::string> read_open_file(int fd, struct stat* info_out) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Error{error_text(errno)};
  if (S_ISDIR(info.st_mode)) return Error{error_text(EISDIR)};
  if (!S_ISREG(info.st_mode)) return Error{kNotRegularFile};
  if (info_out) *info_out = info;
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > kReadLimitBytes) return Error{kFileTooLarge};
  // Read the reported size in one go, then keep reading in case the file
  // grew meanwhile, up to the limit.
  std::string bytes;
  bytes.resize(size + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > kReadLimitBytes) return Error{kFileTooLarge};
      bytes.resize(std::min(bytes.size() * 2, kReadLimitBytes + 1));
    }
    const std::size_t wanted = bytes.size() - used;
    const ssize_t n = ::read(fd, bytes.data() + used, wanted);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{error_text(errno)};
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    // Asked for more than the file holds and got exactly its size: that is
    // its end, so the read that would only answer 0 is saved.
    if (used == size && static_cast<std::size_t>(n) < wanted) break;
  }
  bytes.resize(used);
  return bytes;
}

std::uint64_t modified_ms(const struct stat& info) {
  const auto& t = info.st_mtim;
  if (t.tv_sec < 0) return 0;
  return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

std::string temporary_name(std::string_view name) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char hex[17];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(random()));
  return "." + std::string(name) + "." + hex + ".tmp";
}

bool is_temporary_name(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < 2) return false;  // "." + a name of at least one byte
  const std::string_view hex = name.substr(dot + 1);
  if (hex.empty() || hex.size() > 16) return false;
  for (const char c : hex) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

namespace {

// A link keeps being a link: the new bytes go to the file it points at.
fs::path resolve_link_target(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target;
}

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = syscalls().write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error{error_text(errno)};
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// Some file systems (older network and FUSE ones) refuse RENAME_NOREPLACE.
bool flags_refused(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

enum class Placing { Replace, NoReplace };

// Writes a flushed temporary file in `dir_fd` and renames it to `name`;
// whatever fails, the temporary file is gone afterwards. Without `mode` the
// file gets the bits a new file gets (0666 less the umask).
Status place_file(int dir_fd, const std::string& name, std::string_view bytes, std::optional<mode_t> mode,
                  Placing placing) {
  const std::string temp = temporary_name(name);
  const int fd = syscalls().openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                   mode ? 0600 : 0666);
  if (fd < 0) return Error{error_text(errno)};
  auto failed = [&](int error) -> Status {
    syscalls().unlinkat(dir_fd, temp.c_str(), 0);
    return Error{error_text(error)};
  };
  Status written = write_all(fd, bytes);
  if (written && mode && ::fchmod(fd, *mode) != 0) written = Error{error_text(errno)};
  if (written && syscalls().fsync(fd) != 0) written = Error{error_text(errno)};
  if (!written) {
    syscalls().close(fd);
    syscalls().unlinkat(dir_fd, temp.c_str(), 0);
    return written;
  }
  if (syscalls().close(fd) != 0) return failed(errno);
  const int renamed = placing == Placing::Replace
                          ? syscalls().renameat(dir_fd, temp.c_str(), dir_fd, name.c_str())
                          : rename_no_replace_at(dir_fd, temp.c_str(), dir_fd, name.c_str());
  if (renamed != 0) return failed(errno);
  return {};
}

}  // namespace

int rename_no_replace_at(int from_dir, const char* from, int to_dir, const char* to) {
  const int result = syscalls().renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE);
  if (result == 0 || !flags_refused(errno)) return result;
  struct stat taken {};
  if (::fstatat(to_dir, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return syscalls().renameat(from_dir, from, to_dir, to);
}

Status write_file_atomically_at(int dir_fd, const std::string& name, std::string_view bytes) {
  struct stat existing {};
  const bool had_file = ::fstatat(dir_fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (had_file && S_ISDIR(existing.st_mode)) return Error{error_text(EISDIR)};
  std::optional<mode_t> mode;
  if (had_file && S_ISREG(existing.st_mode)) mode = existing.st_mode & 07777;
  return place_file(dir_fd, name, bytes, mode, Placing::Replace);
}

Status write_new_file_atomically_at(int dir_fd, const std::string& name, std::string_view bytes, mode_t mode) {
  return place_file(dir_fd, name, bytes, mode, Placing::NoReplace);
}

Status write_file_atomically(const fs::path& path, std::string_view bytes) {
  const fs::path target = resolve_link_target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return Error{error_text(errno)};
  return write_file_atomically_at(dir.get(), target.filename().string(), bytes);
}

std::uint64_t modified_ms(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return modified_ms(info);
}

}  // namespace velloran::platform
