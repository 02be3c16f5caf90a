/*
 * Checks the reading of git's version two status listing on hand-written text, without running
 * git. listing_lines cuts the text into lines; parse_status_report turns a listing into entries,
 * an untracked count and the branch facts. The tables pair each input with the exact values
 * expected, so a new line form is covered by adding a row.
 */
#include "git/porcelain.h"

#include <gtest/gtest.h>

namespace velloran::git {
namespace {

TEST(porcelain, listing_lines_split_at_line_feeds_without_a_final_empty_piece) {
  using Lines = std::vector<std::string_view>;
  // An empty listing has no lines at all, rather than one empty line. Below, a carriage return
  // before the line feed is dropped, and an empty line in the middle is kept.
  EXPECT_EQ(listing_lines(""), Lines{});
  EXPECT_EQ(listing_lines(" M a.md"), Lines{" M a.md"});
  EXPECT_EQ(listing_lines(" M a.md\r\n?? b.md\n"), (Lines{" M a.md", "?? b.md"}));
  EXPECT_EQ(listing_lines("a\n\nb"), (Lines{"a", "", "b"}));
}

// Version two writes a dot for an unchanged column where version one shows a space, so ".M" must
// display as " M".
TEST(porcelain, entries_read_as_version_one_shows_them) {
  struct Case {
    std::string_view line;
    std::string display;
    bool unmerged;
  };
  // The path starts after a fixed number of fields: 8 for type 1, 9 for type 2 and 10 for type u.
  // Everything behind them belongs to the path, which is why the double space in "with two
  // spaces.md" survives. A type 2 line gives the new path, a tab, then the old one, while the
  // display puts the old path first.
  const Case cases[] = {
      {"1 .M N... 100644 100644 100644 a1 a1 notes/a.md", " M notes/a.md", false},
      {"1 M. N... 100644 100644 100644 a1 b2 staged.md", "M  staged.md", false},
      {"1 A. N... 000000 100644 100644 0 b2 added.md", "A  added.md", false},
      {"1 D. N... 100644 000000 000000 a1 0 deleted.md", "D  deleted.md", false},
      {"1 .M N... 100644 100644 100644 a1 a1 with two  spaces.md", " M with two  spaces.md", false},
      {"2 R. N... 100644 100644 100644 a1 a1 R100 new.md\told.md", "R  old.md \u2192 new.md", false},
      {"2 RM N... 100644 100644 100644 a1 a1 R87 dir/c.md\tdir/b.md", "RM dir/b.md \u2192 dir/c.md", false},
      {"? \"with space.md\"", "?? \"with space.md\"", false},
      {"u UU N... 100644 100644 100644 100644 a1 b2 c3 both.md", "UU both.md", true},
      {"u AU N... 000000 100644 100644 100644 0 b2 c3 added-by-us.md", "AU added-by-us.md", true},
      {"u UD N... 100644 100644 000000 100644 a1 b2 0 deleted-by-them.md", "UD deleted-by-them.md", true},
      {"u AA N... 000000 100644 100644 100644 0 b2 c3 both-added.md", "AA both-added.md", true},
      {"u DD N... 100644 000000 000000 000000 a1 0 0 both-deleted.md", "DD both-deleted.md", true},
  };
  for (const Case& c : cases) {
    const StatusReport report = parse_status_report(c.line);
    // ASSERT stops the test here, since the checks below read entries[0].
    ASSERT_EQ(report.entries.size(), 1u) << c.line;
    EXPECT_EQ(report.entries[0].display(), c.display) << c.line;
    EXPECT_EQ(report.entries[0].unmerged, c.unmerged) << c.line;
    EXPECT_EQ(report.untracked, c.line.starts_with('?') ? 1u : 0u) << c.line;
  }
}

TEST(porcelain, ignored_short_and_unknown_lines_are_not_entries) {
  // In turn: an ignored file, a type 1 line that ends before its path, a rename without the tab
  // that separates its two paths, an unknown type letter and an empty line. None may yield a
  // half-filled entry.
  EXPECT_TRUE(parse_status_report("! build/out.o\n1 .M\n2 R. N... 1 2 3 a b R100 no-tab.md\nx whatever\n\n").entries.empty());
}

TEST(porcelain, branch_headers_give_branch_head_upstream_and_counts) {
  struct Case {
    std::string listing;
    std::optional<std::string> branch;
    std::optional<std::string> head;
    std::optional<std::string> upstream;
    std::size_t ahead;
    std::size_t behind;
  };
  const std::string oid(40, 'a');
  const std::string with_upstream = "# branch.oid " + oid + "\n# branch.head main\n# branch.upstream origin/main\n# branch.ab +2 -1\n";
  const std::string gone_upstream = "# branch.oid " + oid + "\n# branch.head main\n# branch.upstream origin/gone\n";
  const std::string detached = "# branch.oid " + oid + "\n# branch.head (detached)\n";
  // "+2 -1" reads as 2 ahead and 1 behind. A detached head takes the branch name "HEAD". Counts
  // that cannot be read, as in "+x -1", drop the upstream too, just as a missing branch.ab line
  // does, so an upstream is reported only together with usable counts.
  const Case cases[] = {
      {with_upstream, "main", oid, "origin/main", 2, 1},
      // An upstream whose branch no longer exists cannot be counted against.
      {gone_upstream, "main", oid, std::nullopt, 0, 0},
      {detached, "HEAD", oid, std::nullopt, 0, 0},
      // Before the first commit neither a commit nor a branch is named.
      {"# branch.oid (initial)\n# branch.head main\n? new.md\n", std::nullopt, std::nullopt, std::nullopt, 0, 0},
      {"# branch.oid " + oid + "\n# branch.head main\n# branch.upstream origin/main\n# branch.ab +x -1\n", "main", oid, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    const StatusReport report = parse_status_report(c.listing);
    EXPECT_EQ(report.branch, c.branch) << c.listing;
    EXPECT_EQ(report.head, c.head) << c.listing;
    EXPECT_EQ(report.upstream, c.upstream) << c.listing;
    EXPECT_EQ(report.ahead_behind.ahead, c.ahead) << c.listing;
    EXPECT_EQ(report.ahead_behind.behind, c.behind) << c.listing;
  }
}

}  // namespace
}  // namespace velloran::git
