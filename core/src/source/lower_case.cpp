#include "source/lower_case.h"

#include "common/text.h"

namespace velloran::source {

bool is_lowercase_ascii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (byte >= 'A' && byte <= 'Z')) return false;
  }
  return true;
}

std::string lower_case(std::string_view text) {
  return is_lowercase_ascii(text) ? std::string(text) : utf8_lower(text);
}

}  // namespace velloran::source
