#include "artifact/chunk_path.h"

#include <cerrno>

#include "platform/files.h"
#include "vault/resolver.h"

namespace velloran::artifact {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool has_parent_component(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool is_plain_relative(std::string_view path) {
  // The system reads a path only up to a NUL byte, so such a path could name
  // something other than what the checks below saw.
  if (path.find('\0') != std::string_view::npos) return false;
  if (!path.empty() && is_separator(path.front())) return false;          // rooted, or a \\server\share path
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return false;  // drive prefix, C: or C:\ …
  return !has_parent_component(path);
}

Result<vault::Place> resolve_chunk(const vault::VaultDir& dot, std::string_view relative) {
  if (!is_plain_relative(relative)) return Error{kChunkEscapes};
  Result<vault::Place> file = dot.locate_write_target(std::string(relative), vault::Parents::Create);
  // A link that leads out, or round in a loop, leads nowhere a chunk may go.
  if (!file && (file.error() == vault::kPathEscapes || file.error() == platform::error_text(ELOOP))) {
    return Error{kChunkEscapes};
  }
  return file;
}

}  // namespace velloran::artifact
