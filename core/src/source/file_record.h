#pragma once
// One regular file of the source root as the index reports it, and the rules
// for its extension and for whether its text is carried.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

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

/// The record of the kept file `name` in the open folder `folder_fd`, `path`
/// being its path from the root as raw bytes. Reads the metadata (following
/// links) and, when asked for, eligible and small enough, the text; unreadable
/// or non-UTF-8 text leaves `content` empty. Fails with the system's text
/// when the metadata cannot be read.
Result<FileRecord> make_file_record(int folder_fd, std::string_view path, const std::string& name,
                                    bool include_content);

}  // namespace velloran::source
