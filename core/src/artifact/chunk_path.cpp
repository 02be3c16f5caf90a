#include "artifact/chunk_path.h"

#include <optional>

#include "vault/resolver.h"

namespace velloran::artifact {

namespace fs = std::filesystem;

namespace {

// The system's own limit on links followed in one path lookup (Linux: 40).
constexpr int kMaxLinkHops = 40;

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

// Where a write at `file` lands once links at its own name are followed, a
// dangling one included (a writer that creates a link's missing target
// would otherwise write out there). Too many hops count as leading nowhere.
std::optional<fs::path> link_destination(fs::path file) {
  std::error_code ec;
  for (int hops = 0; fs::is_symlink(fs::symlink_status(file, ec)); ++hops) {
    const fs::path target = fs::read_symlink(file, ec);
    if (ec || hops == kMaxLinkHops) return std::nullopt;
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
  fs::path real = fs::weakly_canonical(file, ec);
  if (ec) return std::nullopt;
  return real;
}

bool link_leads_out(const fs::path& file, const fs::path& real_dot) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return false;
  const std::optional<fs::path> destination = link_destination(file);
  return !destination || !vault::is_within(real_dot, *destination);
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

Result<fs::path> resolve_chunk(const fs::path& dot, const fs::path& real_dot, std::string_view relative) {
  if (!is_plain_relative(relative)) return Error{kChunkEscapes};
  // Inside .velloran the vault's own resolver applies: its folder is created
  // only after the nearest existing folder is known to lie inside, and must
  // still lie inside once made, so a link leading out is caught before
  // anything is created out there.
  Result<fs::path> file = vault::resolve(dot.string(), std::string(relative));
  if (!file) return file.error() == vault::kPathEscapes ? Result<fs::path>(Error{kChunkEscapes}) : file;
  if (link_leads_out(*file, real_dot)) return Error{kChunkEscapes};
  return file;
}

}  // namespace velloran::artifact
