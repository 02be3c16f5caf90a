#pragma once
// Stripping white space as git's text needs it: Unicode white space, not just
// ASCII, and with the option to keep leading space that carries meaning.

#include <string>
#include <string_view>

namespace velloran::git {

/// How much white space to strip.
enum class Trim {
  Both,          // leading and trailing: the usual case
  TrailingOnly,  // keeps the porcelain listing's leading space (" M file")
};

/// `text` (valid UTF-8) without Unicode White_Space at its ends, as `trim` says.
std::string strip_white_space(std::string_view text, Trim trim);

}  // namespace velloran::git
