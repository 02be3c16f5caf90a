#include "common/json_writer.h"

#include <gtest/gtest.h>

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
  const std::string alphabet = std::string("abc \"\\\n\t\x01\x1f\x7f", 11);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const int length = round % 40;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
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
  EXPECT_GT(pieces, 10);
}

TEST(json_writer, keeps_key_order) {
  Json record = Json::object();
  record["z"] = 1;
  record["a"] = 2;
  EXPECT_EQ(to_json_text(record), R"({"z":1,"a":2})");
}

TEST(json_writer, replaces_invalid_utf8_instead_of_failing) {
  EXPECT_EQ(to_json_text(Json(std::string("caf\xE9!"))), "\"caf\xEF\xBF\xBD!\"");
}

TEST(json_writer, appends_strings_as_the_reference_writer_does) {
  for (const std::string text : {"", "plain", "a \"b\" \\ c\n\t\x01", "é 😀 \x7f"}) {
    std::string out = "[";
    append_json_string(out, text);
    EXPECT_EQ(out, "[" + Json(text).dump()) << text;
  }
  std::string out;
  append_json_string(out, std::string("a\xFF" "b"));
  EXPECT_EQ(out, "\"a\xEF\xBF\xBD" "b\"");
}

TEST(json_writer, piece_writer_hands_on_whole_items_once_past_the_piece_size) {
  std::vector<std::string> pieces;
  PieceWriter writer([&](std::string_view piece) { pieces.emplace_back(piece); }, 10);
  for (const char* item : {"1234", "5678", "9abc", "de"}) {
    writer.text() += item;
    writer.end_of_item();
  }
  writer.finish();
  writer.finish();  // nothing left: hands on nothing
  EXPECT_EQ(pieces, (std::vector<std::string>{"123456789abc", "de"}));
}

}  // namespace
}  // namespace velloran
