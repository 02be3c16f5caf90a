/*
 * Holds the JSON writer to the output of the library's own dump(), byte for byte, wherever the
 * text is valid UTF-8. The same text can be built in one string, appended to a buffer, or streamed
 * to a sink in pieces, and the pieces must join to the same result. Pieces are cut between items
 * once enough text has gathered, and finish() hands on the remainder.
 */
#include "common/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velloran {
namespace {

TEST(json_writer, writes_what_the_reference_writer_writes) {
  const Json samples[] = {
      Json::parse(R"({"path":"a/b.md","title":"b","content":"line\n\"quoted\" \\ tab\t\u0001 é 😀","modifiedMs":42})"),
      Json::parse(R"([null,true,false,-3,18446744073709551615,0.1,1e300,[],{},"",{"nested":[1,{"k":"v"}]}])"),
      Json(std::string("\x7f control-free \x1f", 17)),
  };
  for (const Json& sample : samples) EXPECT_EQ(to_json_text(sample), sample.dump());
}

TEST(json_writer, escapes_at_every_position_of_long_text) {
  // Seeded mix of plain text and characters that need escaping, at every offset
  // relative to the eight-byte steps of the writer.
  std::uint32_t seed = 12345;
  // The explicit length 11 is the number of characters listed, from 'a' to \x7f.
  const std::string alphabet = std::string("abc \"\\\n\t\x01\x1f\x7f", 11);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    // Lengths run from 0 to 39, covering empty text, several full eight-byte steps and each
    // possible remainder.
    const int length = round % 40;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
      // The low bits of such a generator repeat after short cycles, so the index comes from the
      // upper half. The unsigned seed may wrap freely.
      const char c = alphabet[(seed >> 16) % alphabet.size()];
      text.push_back(c);
    }
    EXPECT_EQ(to_json_text(Json(text)), Json(text).dump()) << round;
  }
}

TEST(json_writer, streams_large_values_in_pieces_that_join_to_the_same_text) {
  Json notes = Json::array();
  for (int i = 0; i < 200; ++i) notes.push_back({{"path", "n" + std::to_string(i) + ".md"}, {"content", std::string(300, 'x')}});
  std::string joined;
  int pieces = 0;
  stream_json(notes, [&](std::string_view piece) { joined += piece; ++pieces; }, 4096);
  EXPECT_EQ(joined, notes.dump());
  // The notes come to more than 60,000 bytes, so pieces of about 4096 give well over ten, even if
  // some run past the size.
  EXPECT_GT(pieces, 10);
}

TEST(json_writer, keeps_key_order) {
  Json record = Json::object();
  // Inserted against alphabetical order, so a writer that sorts keys would fail.
  record["z"] = 1;
  record["a"] = 2;
  EXPECT_EQ(to_json_text(record), R"({"z":1,"a":2})");
}

TEST(json_writer, replaces_invalid_utf8_instead_of_failing) {
  // 0xE9 opens a three-byte sequence that '!' does not continue: the lone byte becomes U+FFFD and
  // the '!' survives.
  EXPECT_EQ(to_json_text(Json(std::string("caf\xE9!"))), "\"caf\xEF\xBF\xBD!\"");
}

TEST(json_writer, appends_strings_as_the_reference_writer_does) {
  for (const std::string text : {"", "plain", "a \"b\" \\ c\n\t\x01", "é 😀 \x7f"}) {
    // Starting with "[" shows that the call appends and leaves earlier text alone.
    std::string out = "[";
    append_json_string(out, text);
    EXPECT_EQ(out, "[" + Json(text).dump()) << text;
  }
  std::string out;
  // The literal is split because "\xFFb" would be read as one longer hex escape.
  append_json_string(out, std::string("a\xFF" "b"));
  EXPECT_EQ(out, "\"a\xEF\xBF\xBD" "b\"");
}

TEST(json_writer, piece_writer_hands_on_whole_items_once_past_the_piece_size) {
  std::vector<std::string> pieces;
  PieceWriter writer([&](std::string_view piece) { pieces.emplace_back(piece); }, 10);
  // "1234" and "5678" make 8 bytes, below 10, so they wait; "9abc" brings 12 and all three go out
  // together. "de" waits for finish().
  for (const char* item : {"1234", "5678", "9abc", "de"}) {
    writer.text() += item;
    writer.end_of_item();
  }
  writer.finish();
  writer.finish();  // nothing left: hands on nothing
  EXPECT_EQ(pieces, (std::vector<std::string>{"123456789abc", "de"}));
}

TEST(json_writer, appends_numbers_as_the_reference_writer_does) {
  for (const std::uint64_t value : {std::uint64_t{0}, std::uint64_t{7}, std::uint64_t{1700000000123},
                                    std::uint64_t{18446744073709551615ull}}) {
    std::string out = "[";
    append_json_number(out, value);
    EXPECT_EQ(out, "[" + Json(value).dump());
  }
}

TEST(json_writer, items_are_written_as_an_array_and_handed_on_between_items) {
  const std::vector<std::string> items = {"ab", "cd", "ef", "gh"};
  std::vector<std::string> pieces;
  PieceWriter writer([&](std::string_view piece) { pieces.emplace_back(piece); }, 5);
  append_json_items(writer, items.size(), [&](std::string& out, std::size_t i) { append_json_string(out, items[i]); });
  writer.finish();
  // Reaching the size is enough: `["ab"` is exactly 5 bytes, and so is each later item with its
  // comma. The closing bracket is left for finish().
  EXPECT_EQ(pieces, (std::vector<std::string>{R"(["ab")", R"(,"cd")", R"(,"ef")", R"(,"gh")", "]"}));

  std::string empty;
  PieceWriter none([&](std::string_view piece) { empty += piece; });
  append_json_items(none, 0, [](std::string&, std::size_t) { FAIL() << "no item to write"; });
  none.finish();
  EXPECT_EQ(empty, "[]");
}

TEST(json_writer, a_producer_keeps_a_value_that_cannot_be_copied_and_writes_it) {
  auto write = [](const std::unique_ptr<std::string>& text, const TextSink& sink) { sink(*text); };
  // A unique_ptr cannot be copied, yet the producer holding it must be, and the copy must still
  // write the text.
  const JsonProducer producer = json_producer(std::make_unique<std::string>("[1,2]"), write);
  const JsonProducer copy = producer;  // as a reply is passed on
  std::string out;
  copy([&](std::string_view piece) { out += piece; });
  EXPECT_EQ(out, "[1,2]");
}

}  // namespace
}  // namespace velloran
