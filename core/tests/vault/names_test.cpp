/*
 * Checks the text helpers that trim, split and join names and relative paths. They work on strings
 * alone, so no vault or temporary directory is needed. The trimming and splitting cases sit in
 * tables, and a new case is one more row.
 */
#include "vault/names.h"

#include <gtest/gtest.h>

namespace velloran::vault {
namespace {

struct TrimCase {
  const char* text;
  const char* trimmed;
};

class TrimWhiteSpace : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimWhiteSpace, strips_unicode_white_space_at_both_ends_only) {
  // Inner white space stays, as in "two  words", and text made only of white space becomes empty.
  EXPECT_EQ(trim_white_space(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimWhiteSpace,
    ::testing::Values(TrimCase{"  plan\t\n", "plan"}, TrimCase{"\v\fplan\r", "plan"},
                      TrimCase{"\u00a0plan\u3000", "plan"},             // no-break and ideographic spaces
                      TrimCase{"\u0085plan\u2028\u2029", "plan"},       // next line, line and paragraph separators
                      TrimCase{"\u200bplan\u200b", "\u200bplan\u200b"},  // zero-width space is not white space
                      TrimCase{"two  words", "two  words"}, TrimCase{" \u2003 ", ""}, TrimCase{"", ""},
                      TrimCase{" \xff ", "\xff"}));  // a broken byte is kept, never trimmed

struct PartsCase {
  const char* path;
  const char* folder;
  const char* name;
};

class PathParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(PathParts, split_at_the_last_slash) {
  EXPECT_EQ(folder_part(GetParam().path), GetParam().folder);
  EXPECT_EQ(name_part(GetParam().path), GetParam().name);
}

// A leading slash leaves no trace in the folder part: "/a.md" and "a.md" both give "". A trailing
// slash gives an empty name, as "docs/" does.
INSTANTIATE_TEST_SUITE_P(Table, PathParts,
                         ::testing::Values(PartsCase{"a.md", "", "a.md"}, PartsCase{"docs/a.md", "docs", "a.md"},
                                           PartsCase{"x/y/z.md", "x/y", "z.md"}, PartsCase{"/a.md", "", "a.md"},
                                           PartsCase{"docs/", "docs", ""}));

TEST(vault_names, trim_slashes_leaves_inner_ones) {
  EXPECT_EQ(trim_slashes("//a/b//"), "a/b");
  EXPECT_EQ(trim_slashes("///"), "");
  // Only slashes are stripped, so outer spaces protect them. A caller that wants both gone has to
  // trim white space first.
  EXPECT_EQ(trim_slashes(" /a/ "), " /a/ ");
}

TEST(vault_names, join_relative_leaves_out_an_empty_folder) {
  // Joining with a slash regardless would give "/a.md", an absolute path.
  EXPECT_EQ(join_relative("", "a.md"), "a.md");
  EXPECT_EQ(join_relative("x/y", "a.md"), "x/y/a.md");
}

}  // namespace
}  // namespace velloran::vault
