#pragma once
// Reading git's machine output: the porcelain v2 status listing with its
// branch headers, in the terms the status records use.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloran::git {

/// The listing's lines: split at "\n", each without a trailing "\r", and no
/// empty piece after a final line break.
std::vector<std::string_view> listing_lines(std::string_view listing);

/// One entry of the listing, as porcelain v1 would show it.
struct StatusEntry {
  std::string code;  // XY, the two status characters, spaces included
  std::string path;  // as git printed it (quoted paths stay quoted), renames as "old → new"
  bool unmerged = false;

  /// "XY path", the form the changed-file list shows.
  std::string display() const { return code + " " + path; }
};

struct AheadBehind {
  std::size_t ahead = 0;
  std::size_t behind = 0;
};

/// What one `git status --porcelain=v2 --branch` run reports, in the terms of
/// the separate readings it stands for (`rev-parse --abbrev-ref HEAD`,
/// `rev-parse HEAD`, the upstream and its left/right count, the v1 entries).
struct StatusReport {
  std::optional<std::string> branch;    // "HEAD" when detached; none before the first commit
  std::optional<std::string> head;      // the full commit id; none before the first commit
  std::optional<std::string> upstream;  // only when its commit exists, so that it can be counted
  AheadBehind ahead_behind;
  std::vector<StatusEntry> entries;     // as porcelain v1 shows them, in git's order
  std::size_t untracked = 0;
};

StatusReport parse_status_report(std::string_view listing);

}  // namespace velloran::git
