/*
 * Trims by moving two pointers inward over the caller's bytes, one character at a time, then
 * copies what is left between them.
 */
#include "git/white_space.h"

#include <glib.h>

namespace velloran::git {

namespace {

/// The Unicode White_Space property.
bool is_white_space(gunichar c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // U+200B, the zero width space, lacks the property and so is kept.
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

std::string strip_white_space(std::string_view text, Trim trim) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (trim == Trim::Both) {
    while (begin < end && is_white_space(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  }
  while (end > begin) {
    // Steps back a whole character, not a byte: U+3000 is stored as E3 80 80, and its last byte
    // alone says nothing.
    const char* last = g_utf8_find_prev_char(begin, end);
    if (last == nullptr || !is_white_space(g_utf8_get_char(last))) break;
    end = last;
  }
  return std::string(begin, end);
}

}  // namespace velloran::git
