#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <sstream>

#include "platform/syscalls.h"

namespace velloran::platform {

namespace fs = std::filesystem;

std::string error_text(int error_number) { return std::strerror(error_number); }

Result<std::string> read_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{error_text(errno)};
  Result<std::string> bytes = read_open_file(fd, nullptr);
  ::close(fd);
  return bytes;
}

Result<std::string> read_open_file(int fd, struct stat* info_out) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Error{error_text(errno)};
  if (S_ISDIR(info.st_mode)) return Error{error_text(EISDIR)};
  if (info_out) *info_out = info;
  std::string bytes;
  // Regular files report their size; read it in one go, then keep reading in
  // case the file grew meanwhile.
  const bool sized = S_ISREG(info.st_mode);
  const auto size = static_cast<std::size_t>(info.st_size);
  bytes.resize(sized ? size + 1 : 65536);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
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
    if (sized && used == size && static_cast<std::size_t>(n) < wanted) break;
  }
  bytes.resize(used);
  return bytes;
}

std::uint64_t modified_ms(const struct stat& info) {
  const auto& t = info.st_mtim;
  if (t.tv_sec < 0) return 0;
  return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

namespace {

// A link keeps being a link: the new bytes go to the file it points at.
fs::path resolve_link_target(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  fs::path target = fs::weakly_canonical(path, ec);
  return ec ? path : target;
}

std::string temporary_name(const fs::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::ostringstream name;
  name << '.' << target.filename().string() << '.' << std::hex << random() << ".tmp";
  return (target.parent_path() / name.str()).string();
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

}  // namespace

Status write_file_atomically(const fs::path& path, std::string_view bytes) {
  const fs::path target = resolve_link_target(path);
  mode_t mode = 0;
  struct stat existing {};
  const bool had_file = ::stat(target.c_str(), &existing) == 0;
  if (had_file && S_ISDIR(existing.st_mode)) return Error{error_text(EISDIR)};
  if (had_file) mode = existing.st_mode & 07777;

  const std::string temp = temporary_name(target);
  int fd = syscalls().open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, had_file ? 0600 : 0666);
  if (fd < 0) return Error{error_text(errno)};

  auto abandon = [&](Error error) -> Status {
    syscalls().close(fd);
    syscalls().unlink(temp.c_str());
    return error;
  };
  if (Status written = write_all(fd, bytes); !written) return abandon(std::move(written).take_error());
  if (had_file && ::fchmod(fd, mode) != 0) return abandon(Error{error_text(errno)});
  if (syscalls().fsync(fd) != 0) return abandon(Error{error_text(errno)});
  if (syscalls().close(fd) != 0) {
    const int saved = errno;
    syscalls().unlink(temp.c_str());
    return Error{error_text(saved)};
  }
  if (syscalls().rename(temp.c_str(), target.c_str()) != 0) {
    const int saved = errno;
    syscalls().unlink(temp.c_str());
    return Error{error_text(saved)};
  }
  return {};
}

std::uint64_t modified_ms(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return modified_ms(info);
}

}  // namespace velloran::platform
