#include "git/porcelain.h"

#include <gtest/gtest.h>

namespace velloran::git {
namespace {

TEST(porcelain, listing_lines_split_at_line_feeds_without_a_final_empty_piece) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(listing_lines(""), Lines{});
  EXPECT_EQ(listing_lines(" M a.md"), Lines{" M a.md"});
  EXPECT_EQ(listing_lines(" M a.md\r\n?? b.md\n"), (Lines{" M a.md", "?? b.md"}));
  EXPECT_EQ(listing_lines("a\n\nb"), (Lines{"a", "", "b"}));
}

TEST(porcelain, untracked_lines_begin_with_two_question_marks) {
  EXPECT_TRUE(is_untracked("?? new.md"));
  EXPECT_TRUE(is_untracked("??"));
  EXPECT_FALSE(is_untracked("?"));
  EXPECT_FALSE(is_untracked(" ? x"));
  EXPECT_FALSE(is_untracked("!! ignored"));
}

TEST(porcelain, entries_keep_the_status_code_and_show_renames_with_an_arrow) {
  struct Case {
    std::string_view line;
    std::string display;
    bool unmerged;
  };
  const Case cases[] = {
      {" M notes/a.md", " M notes/a.md", false},
      {"M  staged.md", "M  staged.md", false},
      {"R  old.md -> new.md", "R  old.md \u2192 new.md", false},
      {"RM a -> b -> c.md", "RM a \u2192 b \u2192 c.md", false},
      {"?? \"with space.md\"", "?? \"with space.md\"", false},
      {"UU both.md", "UU both.md", true},
      {"AU added-by-us.md", "AU added-by-us.md", true},
      {"UD deleted-by-them.md", "UD deleted-by-them.md", true},
      {"AA both-added.md", "AA both-added.md", true},
      {"DD both-deleted.md", "DD both-deleted.md", true},
      {"A  added.md", "A  added.md", false},
      {"D  deleted.md", "D  deleted.md", false},
      {" M  padded.md  ", " M padded.md", false},
  };
  for (const Case& c : cases) {
    const std::optional<StatusEntry> entry = parse_entry(c.line);
    ASSERT_TRUE(entry) << c.line;
    EXPECT_EQ(entry->display(), c.display) << c.line;
    EXPECT_EQ(entry->unmerged, c.unmerged) << c.line;
  }
}

TEST(porcelain, lines_shorter_than_four_bytes_are_not_entries) {
  EXPECT_FALSE(parse_entry(""));
  EXPECT_FALSE(parse_entry("UU "));
  EXPECT_TRUE(parse_entry("?? a"));
}

TEST(porcelain, ahead_behind_reads_two_unsigned_numbers_or_nothing) {
  struct Case {
    std::string_view text;
    std::optional<std::pair<std::size_t, std::size_t>> counts;
  };
  const Case cases[] = {
      {"2\t1", std::pair<std::size_t, std::size_t>{2, 1}},
      {"  0   0  extra", std::pair<std::size_t, std::size_t>{0, 0}},
      {"+3\t+4", std::pair<std::size_t, std::size_t>{3, 4}},
      {"7", std::nullopt},
      {"", std::nullopt},
      {"-1\t2", std::nullopt},
      {"++1\t2", std::nullopt},
      {"+\t2", std::nullopt},
      {"1x\t2", std::nullopt},
      {"1\t99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<AheadBehind> parsed = parse_ahead_behind(c.text);
    ASSERT_EQ(parsed.has_value(), c.counts.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->ahead, c.counts->first) << c.text;
      EXPECT_EQ(parsed->behind, c.counts->second) << c.text;
    }
  }
}

}  // namespace
}  // namespace velloran::git
