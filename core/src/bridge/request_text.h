#pragma once
// Turning the text of one call (a line of the headless runner, a message of a
// window's page) into JSON within fixed bounds, so that hostile input is
// refused with a clear error before it can exhaust the stack or the memory.

#include <cstddef>
#include <string_view>

#include "common/json.h"
#include "common/result.h"

namespace velloran {

/// The longest call text accepted: room for a note of tens of megabytes,
/// escaped, with its arguments.
inline constexpr std::size_t kMaxRequestBytes = 128u << 20;

/// The deepest nesting of arrays and objects accepted. Calls nest a handful
/// of levels; the bound keeps every recursive walk over the value shallow.
inline constexpr std::size_t kMaxRequestDepth = 64;

/// "invalid request: longer than 134217728 bytes"
std::string request_too_long_message();

/// Parses `text` as one JSON value. Fails, without building anything, when
/// the text is longer than kMaxRequestBytes or nests deeper than
/// kMaxRequestDepth; fails when it is not JSON. The messages begin
/// "invalid request: ".
Result<Json> parse_request_text(std::string_view text);

/// The deepest nesting of arrays and objects in JSON text, brackets inside
/// strings not counted; stops counting once past `limit` and answers limit + 1.
std::size_t json_nesting_depth(std::string_view text, std::size_t limit);

}  // namespace velloran
