/*
 * Splits a version into numbers and compares two of them from the left.
 */
#include "update/version.h"

#include <charconv>

namespace velloran::update {

std::optional<Version> parse_version(std::string_view text) {
  Version parts;
  for (;;) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    unsigned long value = 0;
    // Refuses empty parts, as in "1..2" or "1.". Nine digits, at most 999999999, fit even a 32-bit
    // unsigned long.
    if (part.empty() || part.size() > 9) return std::nullopt;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first non-digit, so "3rc" leaves characters over and is refused.
    if (error != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    parts.push_back(value);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  if (parts.size() > 4) return std::nullopt;
  return parts;
}

int compare_versions(const Version& a, const Version& b) {
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    // 1.2 against 1.2.1 compares 0 with 1 and gives -1.
    const unsigned long left = i < a.size() ? a[i] : 0;
    const unsigned long right = i < b.size() ? b[i] : 0;
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}

}  // namespace velloran::update
