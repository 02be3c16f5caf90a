#pragma once
// A compact JSON writer for answers. Command answers can be tens of
// megabytes (a vault listing carries every note's text), so strings are
// copied in runs between the few characters that need escaping instead of
// one character at a time. Text that is not valid UTF-8 is written with
// U+FFFD in place of each bad sequence.

#include <functional>
#include <string>
#include <string_view>

#include "common/json.h"

namespace velloran {

/// Appends the compact JSON text of `value` to `out`.
void append_json(std::string& out, const Json& value);

/// Writes the compact JSON text of `value` through `sink` in pieces of about
/// `piece_size` bytes, so a large answer never sits whole in memory twice.
void stream_json(const Json& value, const std::function<void(std::string_view)>& sink,
                 std::size_t piece_size = 1 << 20);

/// The compact JSON text of `value`.
std::string to_json_text(const Json& value);

}  // namespace velloran
