// The gitignore engine, one row per rule of the gitignore manual: an ignore
// file at the top, an entry, and whether that entry is hidden from a walk when
// it is a file and when it is a folder. Every row is also put to real git.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "source/ignore_rules.h"
#include "source_fixture.h"
#include "support/temp_dir.h"

namespace velloran::source {
namespace {

using testing::git_raw;
using testing::TempDir;
using testing::write_bytes;

// Puts one table of ignore-file text, path and expected verdicts to two judges. engine_verdict
// takes a row's path through IgnoreRules folder by folder, and the second test writes the same
// rows into a temporary git repository and reads the verdicts back from check-ignore. Both tests
// compare with the same two columns, so a wrong expectation fails against git even when the engine
// agrees with it. The git test depends on table order: a row's index names its folders and locates
// its two verdicts in the output.
enum Seen { Kept, Hidden };

// The path is relative to the folder that holds the ignore file and has no slash at either end.
// Only its last component is judged as a file or as a folder; the components before it are folders
// in both cases.
struct Row {
  const char* rule;  // what the row shows
  // A view carries its own length, which the rows with a NUL byte need: "ab\0c"sv is four bytes
  // long, while a plain C string would end after "ab" and the row would test nothing about the
  // NUL.
  std::string_view ignore_file;
  std::string_view path;
  Seen as_file;
  // Differs from as_file only where the pattern ends in a slash: "a/" on "a" is Kept as a file and
  // Hidden as a folder.
  Seen as_folder;
};

using namespace std::string_view_literals;

// clang-format off
const Row kRows[] = {
    {"blank lines and comments match nothing",  "\n# a\n\n",          "a",          Kept,   Kept},
    {"a comment is not a pattern",              "# a",                "# a",        Kept,   Kept},
    {"an escaped hash is a pattern",            "\\#a",               "#a",         Hidden, Hidden},
    {"a hash after a space is a pattern",       " #a",                " #a",        Hidden, Hidden},
    {"trailing spaces are trimmed",             "a   ",               "a",          Hidden, Hidden},
    {"an escaped trailing space stays",         "a\\ ",               "a ",         Hidden, Hidden},
    {"an escaped trailing space is needed",     "a\\ ",               "a",          Kept,   Kept},
    {"a trailing tab is not trimmed",           "a\t",                "a",          Kept,   Kept},
    {"a trailing tab is part of the name",      "a\t",                "a\t",        Hidden, Hidden},
    {"CRLF line ends",                          "a\r\nb\r\n",         "b",          Hidden, Hidden},
    {"a byte order mark is skipped",            "\xEF\xBB\xBF" "a",   "a",          Hidden, Hidden},
    {"a NUL byte ends the line",                "ab\0c"sv,            "ab",         Hidden, Hidden},
    {"nothing after a NUL byte counts",         "ab\0c"sv,            "abc",        Kept,   Kept},
    {"a trailing lone backslash matches none",  "a\\",                "a\\",        Kept,   Kept},
    {"an escaped star is a star",               "\\*",                "*",          Hidden, Hidden},
    {"an escaped star is only a star",          "\\*",                "x",          Kept,   Kept},
    {"an escaped bang is a bang",               "\\!a",               "!a",         Hidden, Hidden},
    {"an escaped letter is the letter",         "\\a",                "a",          Hidden, Hidden},
    {"a later negation re-includes",            "*.log\n!keep.log",   "keep.log",   Kept,   Kept},
    {"a negation leaves the others out",        "*.log\n!keep.log",   "x.log",      Hidden, Hidden},
    {"an earlier negation loses",               "!keep.log\n*.log",   "keep.log",   Hidden, Hidden},
    {"a lone bang matches nothing",             "!",                  "!",          Kept,   Kept},
    {"a lone slash matches nothing",            "/",                  "a",          Kept,   Kept},
    {"a name matches at any depth",             "a",                  "x/y/a",      Hidden, Hidden},
    {"a leading slash anchors",                 "/a",                 "a",          Hidden, Hidden},
    {"a leading slash anchors to the top",      "/a",                 "d/a",        Kept,   Kept},
    {"a middle slash anchors",                  "d/a",                "d/a",        Hidden, Hidden},
    {"a middle slash anchors to the top",       "d/a",                "x/d/a",      Kept,   Kept},
    {"two leading slashes anchor nothing",      "//a",                "a",          Kept,   Kept},
    {"a trailing slash means folders only",     "a/",                 "a",          Kept,   Hidden},
    {"a folder pattern matches at any depth",   "a/",                 "x/a",        Kept,   Hidden},
    {"an anchored folder pattern",              "d/a/",               "d/a",        Kept,   Hidden},
    {"an anchored folder pattern, deeper",      "d/a/",               "x/d/a",      Kept,   Kept},
    {"an excluded folder hides its files",      "d/",                 "d/f",        Hidden, Hidden},
    {"no re-including below an excluded folder","d/\n!d/f",           "d/f",        Hidden, Hidden},
    {"re-including when only contents are out", "d/*\n!d/f",          "d/f",        Kept,   Kept},
    {"contents pattern hides the rest",         "d/*\n!d/f",          "d/g",        Hidden, Hidden},
    {"a star stays within a component",         "d/*.c",              "d/e/x.c",    Kept,   Kept},
    {"a star in a name pattern",                "*.c",                "e/x.c",      Hidden, Hidden},
    {"a lone star",                             "*",                  "x",          Hidden, Hidden},
    {"a question mark is one byte",             "a?c",                "abc",        Hidden, Hidden},
    {"a question mark is not zero bytes",       "a?c",                "ac",         Kept,   Kept},
    {"a question mark is not a whole UTF-8 letter", "a?",             "a\xC3\xA9",  Kept,   Kept},
    {"two question marks for a two-byte letter","a??",                "a\xC3\xA9",  Hidden, Hidden},
    {"a question mark never matches a slash",   "d/a?c",              "d/a/c",      Kept,   Kept},
    {"a bracket set",                           "[ab]x",              "bx",         Hidden, Hidden},
    {"a bracket set, outside it",               "[ab]x",              "cx",         Kept,   Kept},
    {"a negated bracket with !",                "[!a]x",              "ax",         Kept,   Kept},
    {"a negated bracket with ^",                "[^a]x",              "bx",         Hidden, Hidden},
    {"a range",                                 "[a-c]x",             "bx",         Hidden, Hidden},
    {"outside a range",                         "[a-c]x",             "dx",         Kept,   Kept},
    {"a reversed range keeps its first byte",   "[c-a]x",             "cx",         Hidden, Hidden},
    {"a reversed range has no inside",          "[c-a]x",             "bx",         Kept,   Kept},
    {"a closing bracket first is a member",     "[]a]x",              "]x",         Hidden, Hidden},
    {"a dash last is a member",                 "[a-]x",              "-x",         Hidden, Hidden},
    {"a dash after a range is a member",        "[a-c-e]x",           "-x",         Hidden, Hidden},
    {"an escaped closing bracket",              "a[\\]]",             "a]",         Hidden, Hidden},
    {"a character class",                       "[[:digit:]]x",       "1x",         Hidden, Hidden},
    {"outside a character class",               "[[:digit:]]x",       "ax",         Kept,   Kept},
    {"the space class",                         "a[[:space:]]b",      "a b",        Hidden, Hidden},
    {"an unknown class matches nothing",        "[[:word:]]x",        "ax",         Kept,   Kept},
    {"a colon set without :] is plain",         "a[[:b]",             "a:",         Hidden, Hidden},
    {"an unclosed bracket matches nothing",     "[ab",                "[ab",        Kept,   Kept},
    {"a bracket never matches a slash",         "a[/]b",              "a/b",        Kept,   Kept},
    {"a leading **/ at the top",                "**/a",               "a",          Hidden, Hidden},
    {"a leading **/ at any depth",              "**/a",               "x/y/a",      Hidden, Hidden},
    {"**/ then a path",                         "**/d/a",             "x/d/a",      Hidden, Hidden},
    {"**/ then a path, not split",              "**/d/a",             "d/x/a",      Kept,   Kept},
    {"a trailing /** is not the folder",        "d/**",               "d",          Kept,   Kept},
    {"a trailing /** is everything inside",     "d/**",               "d/x/y",      Hidden, Hidden},
    {"/**/ as zero folders",                    "a/**/b",             "a/b",        Hidden, Hidden},
    {"/**/ as several folders",                 "a/**/b",             "a/x/y/b",    Hidden, Hidden},
    {"/**/ needs whole folders",                "a/**/b",             "a/xb",       Kept,   Kept},
    {"another ** is a star",                    "a/**b",              "a/xb",       Hidden, Hidden},
    {"another ** stays within a component",     "a/**b",              "a/x/b",      Kept,   Kept},
    {"** right after the literal head",         "a**/b",              "ax/y/b",     Hidden, Hidden},
    {"a lone ** matches everything",            "**",                 "x/y",        Hidden, Hidden},
    {"/**/ as a folder pattern",                "a/**/",              "a/b",        Kept,   Hidden},
    {"**/ alone is every folder",               "**/",                "a",          Kept,   Hidden},
    {"** before an escaped slash needs a folder", "**\\/b",           "b",          Kept,   Kept},
    {"** before an escaped slash crosses folders", "**\\/b",          "x/y/b",      Hidden, Hidden},
};
// clang-format on

// Judged as a walk would: any excluded folder on the way hides the entry.
Seen engine_verdict(const Row& row, bool is_folder) {
  // The rules are built afresh for each verdict, so no pattern of one row can reach the next.
  IgnoreRules rules;
  rules.push_folder(IgnoreList{"", ".gitignore", parse_ignore_file(row.ignore_file)});
  const std::string path(row.path);
  // Visits the folders above the entry from the top down: "x/y/a" gives "x", then "x/y". The entry
  // itself is left for the last step, since only there does is_folder apply. A path without a
  // slash skips the loop.
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (rules.excludes(folder, folder.substr(folder.rfind('/') + 1), true)) return Hidden;
  }
  // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name. The
  // folder name in the loop relies on the same wrap.
  const std::string name = path.substr(path.rfind('/') + 1);
  return rules.excludes(path, name, is_folder) ? Hidden : Kept;
}

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the trace tells
// which row failed.
TEST(ignore_rules, follow_the_table) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.rule) + ": [" + std::string(row.ignore_file) + "] on [" + std::string(row.path) + "]");
    EXPECT_EQ(engine_verdict(row, false), row.as_file);
    EXPECT_EQ(engine_verdict(row, true), row.as_folder);
  }
}

// All rows at once: row N gets two folders, "N-file" and "N-folder", each with
// the row's ignore file; the entry exists only in "N-folder", as a folder.
// `git check-ignore -v -n` then prints one line per path, in the order asked,
// "<source>:<line>:<pattern><TAB><path>" with the source empty ("::") when
// nothing matched; a "!" pattern means the entry is kept.
TEST(ignore_rules, every_table_row_agrees_with_git) {
  TempDir repo;
  // check-ignore works only inside a repository. Nothing has to be added or committed, because it
  // judges paths by the ignore files on disk.
  git_raw(repo.path(), {"init", "-q"});
  // Without -n git would leave out the paths that no pattern matched, and verdicts could no longer
  // be found by position. -v adds the matching pattern, which is needed to tell a negation from an
  // exclusion. After "--" every argument is a path.
  std::vector<std::string> asked{"check-ignore", "-v", "-n", "--"};
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    // The index keeps folder names unique and free of odd bytes. Each row's patterns stay within
    // its own folders, and an anchored pattern such as "/a" counts from the folder of its ignore
    // file, so it behaves as it would at the top of a tree.
    const std::string row = std::to_string(i);
    // The entry is not created below "N-file". Git does not take a missing path for a folder, so a
    // folders-only pattern such as "a/" leaves it alone, which is the verdict as_file expects.
    write_bytes(repo.path() / (row + "-file") / ".gitignore", kRows[i].ignore_file);
    write_bytes(repo.path() / (row + "-folder") / ".gitignore", kRows[i].ignore_file);
    // Also creates the folders above the entry, as for "x/y/a". The entry must really be a folder
    // on disk, because git looks there to decide whether a folders-only pattern applies.
    std::filesystem::create_directories(repo.path() / (row + "-folder") / std::string(kRows[i].path));
    // The file path goes before the folder path, so row i is answered at positions 2 * i and 2 * i
    // + 1. The checks at the end rely on this order.
    asked.push_back(row + "-file/" + std::string(kRows[i].path));
    asked.push_back(row + "-folder/" + std::string(kRows[i].path));
  }
  const std::string output = git_raw(repo.path(), asked, false);

  std::vector<Seen> verdicts;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // Finds the byte after the second colon. In "18-file/.gitignore:2:!keep.log" the colons are at
    // 18 and 20, so pattern_at is 21, the "!". The source names built above hold no colon, so the
    // first two are always the separators, and colons inside a pattern such as "[[:digit:]]x" come
    // later and do no harm.
    const std::size_t pattern_at = line.find(':', line.find(':') + 1) + 1;
    // rfind with position 0 only tests whether the line starts with "::". An escaped bang is
    // printed with its backslash, so "\!a" is not mistaken for a negation. The path after the tab
    // is not read, so git's quoting of unusual bytes in it does not matter.
    verdicts.push_back(line.rfind("::", 0) != 0 && line[pattern_at] != '!' ? Hidden : Kept);
  }
  // Must stop the test on a mismatch: the loop below indexes verdicts without a bounds check, and
  // one missing line would shift each later verdict onto the wrong row.
  ASSERT_EQ(verdicts.size(), 2 * std::size(kRows));
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    SCOPED_TRACE(std::string(row.rule) + ": [" + std::string(row.ignore_file) + "] on [" + std::string(row.path) + "]");
    // For row 18 these are verdicts 36 and 37.
    EXPECT_EQ(verdicts[2 * i], row.as_file);
    EXPECT_EQ(verdicts[2 * i + 1], row.as_folder);
  }
}

}  // namespace
}  // namespace velloran::source
