#pragma once
// One line of a gitignore-style file, parsed the way git reads it (the
// gitignore manual's "PATTERN FORMAT").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source/glob.h"

namespace velloran::source {

struct IgnoreRule {
  std::string text;           // the pattern as written, after trimming (for messages)
  bool negated = false;       // "!": re-includes what an earlier rule excluded
  bool folders_only = false;  // a trailing "/": matches folders only
  bool name_only = false;     // no other "/": matches a name at any depth
  Glob glob;

  /// Whether the rule covers an entry. `relative` is the entry's path from the
  /// ignore file's folder, `name` its last component.
  bool covers(std::string_view relative, std::string_view name, bool is_folder) const;
};

/// Parses one line (without its line break); nullopt for blank lines,
/// comments, and lines that leave no pattern.
std::optional<IgnoreRule> parse_ignore_line(std::string_view line);

/// Every rule of an ignore file's bytes, in file order.
std::vector<IgnoreRule> parse_ignore_file(std::string_view bytes);

}  // namespace velloran::source
