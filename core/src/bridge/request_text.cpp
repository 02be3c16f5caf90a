/*
 * Bounds a call's text before parsing it: length first, then a nesting scan that does not recurse,
 * and only then the JSON parser, whose failure becomes an error value.
 */
#include "bridge/request_text.h"

#include <string>

namespace velloran {

std::string request_too_long_message() {
  return "invalid request: longer than " + std::to_string(kMaxRequestBytes) + " bytes";
}

// Tracks open brackets in one pass, with string and escape state so that quoted brackets do not
// count. For example [{"a":"]"}] gives 2, and [[[ with limit 2 stops at the third bracket and
// answers 3.
std::size_t json_nesting_depth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"': in_string = true; break;
      case '[':
      case '{':
        if (++depth > deepest) deepest = depth;
        if (deepest > limit) return limit + 1;
        break;
      case ']':
      case '}':
        // Unbalanced closers are the parser's to refuse; never wrap around.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

Result<Json> parse_request_text(std::string_view text) {
  if (text.size() > kMaxRequestBytes) return Error{request_too_long_message()};
  if (json_nesting_depth(text, kMaxRequestDepth) > kMaxRequestDepth) {
    return Error{"invalid request: nested deeper than " + std::to_string(kMaxRequestDepth) + " levels"};
  }
  // The false argument turns exceptions off, so bad text yields a discarded value to test for.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return Error{"invalid request: expected one JSON object"};
  return value;
}

}  // namespace velloran
