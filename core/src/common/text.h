#pragma once
// Unicode helpers backed by GLib: full case mapping, never std::tolower.

#include <string>
#include <string_view>

namespace velloran {

/// Full Unicode lower-casing of UTF-8 text (invalid sequences are replaced
/// first). The one lower-casing of the core: plain ASCII takes a shortcut
/// here, with the same answer as the case tables.
std::string utf8_lower(std::string_view text);

/// True for ASCII text without capitals: its own lower-case form in every
/// locale, so a caller may use it as its own sort key without a copy.
bool is_lowercase_ascii(std::string_view text);

/// True when the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

/// The bytes as UTF-8, with every invalid sequence replaced by U+FFFD.
std::string make_valid_utf8(std::string_view bytes);

/// Which ends of a text to trim.
enum class TrimSides {
  Both,          // leading and trailing: the usual case
  TrailingOnly,  // keeps leading space that carries meaning (git's " M file")
};

/// `text` without Unicode White_Space characters at its ends (PropList.txt:
/// what users mean by "blank", NEL and the no-break spaces included, unlike
/// isspace()). Malformed bytes are never trimmed away.
std::string_view trim_white_space(std::string_view text, TrimSides sides = TrimSides::Both);

}  // namespace velloran
