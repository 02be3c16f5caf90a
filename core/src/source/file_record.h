#pragma once
// One regular file of the source root as the index reports it, and the rules
// for its extension and for whether its text is carried.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "source/walker.h"

namespace velloran::source {

/// Files larger than this never carry their text.
inline constexpr std::uint64_t kContentLimitBytes = 204800;

struct FileRecord {
  std::string path;  // from the root, "/" between components, valid UTF-8
  std::optional<std::string> extension;
  std::uint64_t size_bytes = 0;
  std::uint64_t modified_ms = 0;
  std::optional<std::string> content;
};

/// The text after the name's last dot, lower-cased (full Unicode case
/// mapping): none without a dot or for a lone leading dot (".gitignore"), ""
/// for a trailing dot, "gz" for "archive.tar.gz"; none when not valid UTF-8.
std::optional<std::string> file_extension(std::string_view name);

/// Whether a file's text may be carried: "package.json", "AGENTS.md", or an
/// extension from a fixed list compared as written (so "README.MD" is not).
bool is_content_eligible(std::string_view name);

/// The record of a walked file as far as its path and name tell: `path` and
/// `extension`; the rest comes from `read_file_details`.
FileRecord start_file_record(const WalkedFile& file);

/// What reading a kept file adds to its record.
struct FileDetails {
  int error = 0;  // errno when the metadata could not be read (the rest is then empty)
  std::uint64_t size_bytes = 0;
  std::uint64_t modified_ms = 0;
  std::optional<std::string> content;
};

/// Reads the metadata of the file `name` in the open folder `folder_fd`
/// (following links) and, when asked for, eligible and small enough, its text.
/// Unreadable or non-UTF-8 text leaves `content` empty.
FileDetails read_file_details(int folder_fd, const std::string& name, bool include_content);

/// path, extension, sizeBytes, modifiedMs, content, in that order (the texts
/// are moved, not copied).
Json to_json(FileRecord record);

}  // namespace velloran::source
