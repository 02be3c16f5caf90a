#include "common/text.h"

#include <glib.h>

#include <gtest/gtest.h>

namespace velloran {
namespace {

TEST(utf8, validates_by_the_standard_rules) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain ascii, long enough for the fast path", true},
      {std::string("nul\0inside", 10), true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"caf\xE9", false},                // Latin-1
      {"\xC0\xAF", false},               // overlong "/"
      {"\xE0\x80\xAF", false},           // overlong
      {"\xED\xA0\x80", false},           // surrogate
      {"\xF4\x90\x80\x80", false},       // above U+10FFFF
      {"truncated \xE2\x82", false},
      {"\x80 lone continuation", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
}

TEST(utf8, replaces_each_bad_sequence_with_one_replacement_character) {
  EXPECT_EQ(make_valid_utf8("caf\xE9!"), "caf\xEF\xBF\xBD!");
  EXPECT_EQ(make_valid_utf8("a\xE2\x82z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(make_valid_utf8("ok \xC3\xA9"), "ok \xC3\xA9");
}

TEST(utf8, lower_cases_beyond_ascii) {
  // Full case mapping: a final capital sigma becomes the final form ς.
  EXPECT_EQ(utf8_lower("ÉMILE Straße ΣΑΣ"), "émile straße σας");
}

TEST(utf8, lower_cases_plain_ascii_like_the_case_tables) {
  // Plain ASCII takes a shortcut; it must agree with full case mapping, and text
  // with "I" or an invalid byte still goes the long way.
  const std::string samples[] = {"", "Notes/README.Md", "a-Z_@[`{~ 09", "Index", "BAD\xFF"};
  for (const std::string& sample : samples) {
    const std::string valid = make_valid_utf8(sample);
    char* expected = g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size()));
    EXPECT_EQ(utf8_lower(sample), expected) << sample;
    g_free(expected);
  }
  EXPECT_EQ(utf8_lower("BAD\xFF"), "bad\xEF\xBF\xBD");
}

TEST(utf8, lower_case_ascii_is_told_apart_word_by_word_and_byte_by_byte) {
  // Long enough to be checked eight bytes at a time, with the odd byte in
  // either part and the neighbours of 'A' and 'Z' ("@", "[").
  const std::pair<const char*, bool> cases[] = {
      {"src/app/main.ts", true},           {"src/App.ts", false},
      {"caf\xC3\xA9", false},              {"src/components/@scope/[id].tsx", true},
      {"src/components/widgets/Z.tsx", false}, {"src/components/widgets/z.tsA", false},
      {"src/compon\x80nts/widgets.tsx", false}, {"", true},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(is_lowercase_ascii(text), expected) << text;
  EXPECT_EQ(utf8_lower("src/app/main.ts"), "src/app/main.ts");
  EXPECT_EQ(utf8_lower("Src/\xC3\x84pp.TS"), "src/\xC3\xA4pp.ts");
  EXPECT_EQ(utf8_lower("a long path/with an I in it/Index.md"), "a long path/with an i in it/index.md");
}

}  // namespace
}  // namespace velloran
