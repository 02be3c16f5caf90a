#pragma once
// Stripping white space as git's text needs it: Unicode white space, not just
// ASCII, and with the option to keep leading space that carries meaning.

#include <string>
#include <string_view>

#include "common/text.h"

namespace velloran::git {

using Trim = TrimSides;

/// `text` (valid UTF-8) without Unicode White_Space at its ends, as `trim` says.
inline std::string strip_white_space(std::string_view text, Trim trim) {
  return std::string(trim_white_space(text, trim));
}

}  // namespace velloran::git
