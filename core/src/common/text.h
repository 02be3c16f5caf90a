#pragma once
// Unicode helpers backed by GLib: full case mapping, never std::tolower.

#include <string>
#include <string_view>

namespace velloran {

/// Full Unicode lower-casing of UTF-8 text (invalid sequences are replaced first).
std::string utf8_lower(std::string_view text);

/// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

/// The bytes as UTF-8, with every invalid sequence replaced by U+FFFD.
std::string make_valid_utf8(std::string_view bytes);

}  // namespace velloran
