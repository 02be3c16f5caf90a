#pragma once
// A compact JSON writer for answers. Command answers can be tens of
// megabytes (a vault listing carries every note's text), so strings are
// copied in runs between the few characters that need escaping instead of
// one character at a time. Text that is not valid UTF-8 is written with
// U+FFFD in place of each bad sequence.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

/// The piece size for answers streamed record by record: few writes, and a
/// buffer small enough that touching its pages for the first time costs little.
inline constexpr std::size_t kRecordPieceSize = 256 * 1024;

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

/// Appends `value` as a JSON number.
void append_json_number(std::string& out, std::uint64_t value);

/// Appends a JSON array of `count` items, `append_item(out, i)` writing the
/// i-th, and hands full pieces to the sink between items, so an answer of
/// many records is written without building it as a Json value.
template <class AppendItem>
void append_json_items(PieceWriter& pieces, std::size_t count, AppendItem&& append_item) {
  std::string& out = pieces.text();
  out.push_back('[');
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out.push_back(',');
    append_item(out, i);
    pieces.end_of_item();
  }
  out.push_back(']');
}

/// The producer that runs `write(value, sink)`; it keeps `value` (which may
/// hold what cannot be copied, such as open files) until it is dropped.
template <class Value, class Write>
JsonProducer json_producer(Value value, Write write) {
  // std::function needs a copyable callable: the value is shared, not copied.
  auto shared = std::make_shared<const Value>(std::move(value));
  return [shared, write](const TextSink& sink) { write(*shared, sink); };
}

/// The compact JSON text of `value`.
std::string to_json_text(const Json& value);

}  // namespace velloran
