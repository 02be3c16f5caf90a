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

/// Receives JSON text piece by piece.
using TextSink = std::function<void(std::string_view)>;

/// JSON text written as it is produced instead of built as a Json value
/// first: for answers so large that building them costs more than writing
/// them (a vault listing carries every note's text).
using JsonProducer = std::function<void(const TextSink&)>;

/// Appends the compact JSON text of `value` to `out`.
void append_json(std::string& out, const Json& value);

/// Appends `text` as a JSON string: quoted, escaped, and with U+FFFD in place
/// of each sequence that is not valid UTF-8.
void append_json_string(std::string& out, std::string_view text);

/// Writes the compact JSON text of `value` through `sink` in pieces of about
/// `piece_size` bytes, so a large answer never sits whole in memory twice.
void stream_json(const Json& value, const TextSink& sink, std::size_t piece_size = 1 << 20);

/// Text gathered in one buffer and handed to a sink in pieces of about
/// `piece_size` bytes, so that the sink sees few large writes.
class PieceWriter {
 public:
  explicit PieceWriter(const TextSink& sink, std::size_t piece_size = 1 << 20);

  /// The buffer to append to.
  std::string& text() { return text_; }
  /// Hands the buffer to the sink once it has reached the piece size.
  void end_of_item();
  /// Hands whatever is left to the sink.
  void finish();

 private:
  TextSink sink_;
  std::size_t piece_size_;
  std::string text_;
};

/// The compact JSON text of `value`.
std::string to_json_text(const Json& value);

}  // namespace velloran
