#pragma once
// Reading git's machine output: the porcelain v1 status listing and the
// left/right count of rev-list.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloran::git {

/// The listing's lines: split at "\n", each without a trailing "\r", and no
/// empty piece after a final line break.
std::vector<std::string_view> listing_lines(std::string_view listing);

/// An untracked entry: the line begins with "??".
bool is_untracked(std::string_view line);

/// One entry of the listing.
struct StatusEntry {
  std::string code;  // XY, the two status characters, spaces included
  std::string path;  // as git printed it (quoted paths stay quoted), renames as "old → new"
  bool unmerged = false;

  /// "XY path", the form the changed-file list shows.
  std::string display() const { return code + " " + path; }
};

/// The entry on `line`, or nothing for a line shorter than 4 bytes.
std::optional<StatusEntry> parse_entry(std::string_view line);

struct AheadBehind {
  std::size_t ahead = 0;
  std::size_t behind = 0;
};

/// The output of `rev-list --left-right --count A...B`: two unsigned decimal
/// numbers (an optional "+" allowed) first among its white-space separated
/// pieces; nothing when they are not there.
std::optional<AheadBehind> parse_ahead_behind(std::string_view text);

}  // namespace velloran::git
