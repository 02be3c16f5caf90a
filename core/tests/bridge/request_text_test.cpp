/*
 * Holds request text to its two bounds, bracket depth and byte length, and pins the exact error
 * each refusal gives. The depth counter is tested alone first, then the parser that reports depth,
 * size and syntax errors through one Result. Error strings are compared whole, so a change to a
 * limit or to the wording shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "bridge/request_text.h"

namespace velloran {
namespace {

// nested(2) is "[[]]": valid JSON exactly `depth` levels deep, so a refusal can only be about
// depth.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonNestingDepth, counts_brackets_outside_strings_only) {
  struct Case {
    std::string text;
    std::size_t depth;
  } cases[] = {
      {"1", 0},
      {"{}", 1},
      {R"({"a":[{"b":[]}]})", 4},
      {R"({"a":"[[[[{{{{"})", 1},
      {R"({"a":"\"[[[","b":[]})", 2},  // an escaped quote does not end the string
      {R"({"a":"\\","b":[[]]})", 3},   // an escaped backslash does not escape the quote
      {"]]]][", 1},                    // stray closers never wrap the count around
  };
  // The limit of 100 lies above each depth in the table, so no count is cut short.
  for (const Case& c : cases) EXPECT_EQ(json_nesting_depth(c.text, 100), c.depth) << c.text;
}

TEST(JsonNestingDepth, stops_counting_past_the_limit) {
  // A million openers answer 65, one past the limit, which is enough to tell too deep from exactly
  // 64.
  EXPECT_EQ(json_nesting_depth(std::string(1'000'000, '['), 64), 65u);
}

TEST(ParseRequestText, accepts_the_deepest_allowed_and_refuses_one_more) {
  EXPECT_TRUE(parse_request_text(nested(kMaxRequestDepth)).ok());
  const Result<Json> deeper = parse_request_text(nested(kMaxRequestDepth + 1));
  ASSERT_FALSE(deeper.ok());
  EXPECT_EQ(deeper.error(), "invalid request: nested deeper than 64 levels");
}

TEST(ParseRequestText, refuses_a_deep_line_without_overflowing_the_stack) {
  const Result<Json> deep = parse_request_text(nested(100'000));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error(), "invalid request: nested deeper than 64 levels");
}

TEST(ParseRequestText, refuses_text_past_the_size_bound_and_what_is_not_json) {
  // The two quotes push the text 2 bytes past the bound, and as a string it is otherwise valid
  // JSON.
  const std::string huge = "\"" + std::string(kMaxRequestBytes, 'a') + "\"";
  const Result<Json> too_long = parse_request_text(huge);
  ASSERT_FALSE(too_long.ok());
  EXPECT_EQ(too_long.error(), "invalid request: longer than 134217728 bytes");
  const Result<Json> broken = parse_request_text("{not json");
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error(), "invalid request: expected one JSON object");
}

}  // namespace
}  // namespace velloran
