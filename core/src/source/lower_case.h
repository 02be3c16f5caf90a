#pragma once
// Lower-casing for sort keys and extensions without calling into the Unicode
// tables when the text has nothing to map.

#include <string>
#include <string_view>

namespace velloran::source {

/// True for ASCII text without capitals: its own lower-case form, in every
/// locale, so full case mapping would hand it back unchanged.
bool is_lowercase_ascii(std::string_view text);

/// Full Unicode lower-casing (common/text.h's utf8_lower), skipped for text
/// that is already lower-case ASCII.
std::string lower_case(std::string_view text);

}  // namespace velloran::source
