/*
 * Builds an index record from a file's metadata and, on request, its text. The metadata comes
 * first: its failure fails the whole record, and its size decides whether the text is read at all.
 * A failure to read the text only leaves the content out.
 */
#include "source/file_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>

#include "common/text.h"
#include "platform/files.h"
#include "platform/syscalls.h"

namespace velloran::source {

namespace {

constexpr std::array<std::string_view, 14> kContentExtensions = {
    "c", "h", "ts", "js", "py", "rs", "md", "tsx", "jsx", "cpp", "hpp", "ino", "json", "html",
};

std::optional<std::string_view> raw_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // No dot, or only the leading dot of a hidden name: no extension.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::optional<std::string> read_text(int folder_fd, const std::string& name) {
  // O_NOFOLLOW makes a symbolic link fail here, so a link gets its target's size and time but no
  // content. O_NONBLOCK keeps the open from waiting on a FIFO that has no writer.
  const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  Result<std::string> bytes = platform::read_open_file(fd, nullptr);
  ::close(fd);
  if (!bytes || !is_valid_utf8(*bytes)) return std::nullopt;
  return std::move(bytes).value();
}

}  // namespace

std::optional<std::string> file_extension(std::string_view name) {
  const std::optional<std::string_view> raw = raw_extension(name);
  // Only the extension's own bytes are checked, so invalid bytes before the last dot do not lose
  // it.
  if (!raw || !is_valid_utf8(*raw)) return std::nullopt;
  return utf8_lower(*raw);
}

bool is_content_eligible(std::string_view name) {
  if (name == "package.json" || name == "AGENTS.md") return true;
  const std::optional<std::string_view> raw = raw_extension(name);
  return raw && std::find(kContentExtensions.begin(), kContentExtensions.end(), *raw) != kContentExtensions.end();
}

Result<FileRecord> make_file_record(int folder_fd, std::string_view path, const std::string& name,
                                    bool include_content) {
  FileRecord record;
  // The repaired path may differ from the bytes on disk, so the file is reached through `name`
  // instead.
  record.path = make_valid_utf8(path);
  // Paths travel with "/" only, whatever the platform wrote.
  std::replace(record.path.begin(), record.path.end(), '\\', '/');
  record.extension = file_extension(name);
  struct stat info {};
  if (platform::syscalls().fstatat(folder_fd, name.c_str(), &info, 0) != 0) return Error{platform::error_text(errno)};
  record.size_bytes = static_cast<std::uint64_t>(info.st_size);
  record.modified_ms = platform::modified_ms(info);
  // The limit is inclusive: 204800 bytes still qualify, 204801 do not.
  if (include_content && record.size_bytes <= kContentLimitBytes && is_content_eligible(name)) {
    record.content = read_text(folder_fd, name);
  }
  return record;
}

}  // namespace velloran::source
