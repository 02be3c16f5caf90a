/*
 * Lists real temporary vaults with list_notes and list_folders and checks which entries are kept,
 * in what order, with what content, and which vaults are refused. Several tests compare whole
 * vectors of titles or paths, so a wrong order fails just as a missing entry does. Notes are
 * ordered by lower-cased title and folders by lower-cased path, which is why a note's place in the
 * list says nothing about its folder.
 */
#include "vault/listing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text.h"
#include "support/temp_dir.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using velloran::testing::TempDir;

std::vector<std::string> titles(const std::vector<NoteRecord>& notes) {
  std::vector<std::string> out;
  for (const NoteRecord& n : notes) out.push_back(n.title);
  return out;
}

std::vector<std::string> paths(const std::vector<NoteRecord>& notes) {
  std::vector<std::string> out;
  for (const NoteRecord& n : notes) out.push_back(n.path);
  return out;
}

TEST(vault_listing, applies_the_note_rule_and_skips_hidden_and_special_folders_at_any_depth) {
  TempDir vault;
  // Case matters both for the ending and for the skipped names: Notes.MD is left out, while
  // Attachments is walked because only the lower-case name is special. A file called just ".md" is
  // no note either. The paths below archive show that the skipping isn't limited to the top level.
  for (const char* file : {"kept.md", "report.old.md", "Notes.MD", "plain.markdown", ".md", "noext", "sub/deep/n.md",
                           ".velloran/x.md", ".git/y.md", "attachments/a.md", "node_modules/m.md",
                           "archive/attachments/b.md", "archive/node_modules/c.md", "archive/.hidden/d.md",
                           "Attachments/kept-case.md"}) {
    vault.write(file, "x");
  }
  // The ending alone doesn't make a note: a folder with such a name must stay out of the list.
  vault.mkdir("folder.md");
  Result<std::vector<NoteRecord>> notes = list_notes(vault.str());
  ASSERT_TRUE(notes.ok()) << notes.error();
  // Only the final ".md" is cut from a title, so report.old.md keeps its inner dot. "kept" is a
  // prefix of "kept-case" and therefore sorts before it, though the two lie in different folders.
  EXPECT_EQ(titles(*notes), (std::vector<std::string>{"kept", "kept-case", "n", "report.old"}));
  EXPECT_EQ(paths(*notes), (std::vector<std::string>{"kept.md", "Attachments/kept-case.md", "sub/deep/n.md",
                                                     "report.old.md"}));
}

TEST(vault_listing, sorts_by_full_unicode_lower_case_with_ties_in_walk_order) {
  TempDir vault;
  vault.write("beta.md", "");
  vault.write("sub/Alpha.md", "");
  vault.write("Émile.md", "");   // É lower-cases to é (beyond ASCII)
  vault.write("echo.md", "");
  vault.write("ÉMILE2.md", "");
  Result<std::vector<NoteRecord>> notes = list_notes(vault.str());
  ASSERT_TRUE(notes.ok());
  // "é" (0xC3 0xA9) sorts after every ASCII letter byte-wise.
  EXPECT_EQ(titles(*notes), (std::vector<std::string>{"Alpha", "beta", "echo", "Émile", "ÉMILE2"}));
}

TEST(vault_listing, sorts_plain_ascii_titles_as_full_lower_casing_does) {
  TempDir vault;
  // Some names hold characters that lie between the two letter cases in ASCII: '[' is 0x5B and '_'
  // is 0x5F, while 'Z' is 0x5A and 'a' is 0x61. Folding to upper case instead would move "_under"
  // from before the letters to after them.
  const std::vector<std::string> names = {"Zulu", "apple", "Idea", "ideas", "IOTA", "_under", "Apple Pie", "2nd", "b~", "B["};
  for (const std::string& name : names) vault.write(name + ".md", "");
  Result<std::vector<NoteRecord>> notes = list_notes(vault.str());
  ASSERT_TRUE(notes.ok());
  // The reference order compares the lower-cased names byte by byte. No two names here share a
  // key, so the original spelling never has to break a tie.
  std::vector<std::pair<std::string, std::string>> expected;
  for (const std::string& name : names) expected.emplace_back(utf8_lower(name), name);
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> expected_titles;
  for (const auto& [key, name] : expected) expected_titles.push_back(name);
  EXPECT_EQ(titles(*notes), expected_titles);
}

TEST(vault_listing, keeps_walk_order_for_equal_titles) {
  TempDir vault;
  vault.write("a/Same.md", "first folder");
  vault.write("b/same.md", "second folder");
  vault.write("c/SAME.md", "third folder");
  Result<std::vector<NoteRecord>> notes = list_notes(vault.str());
  ASSERT_TRUE(notes.ok());
  // The walk order is the file system's; the sort must not change it.
  Result<std::vector<NoteRecord>> again = list_notes(vault.str());
  ASSERT_EQ(notes->size(), 3u);
  EXPECT_EQ(paths(*notes), paths(*again));
  std::vector<std::string> seen;
  for (const auto& entry : fs::directory_iterator(vault.path())) seen.push_back(entry.path().filename().string());
  // All three titles lower-case to "same", so the sort sees only ties and must leave the notes in
  // the order the file system gives their folders. The first character of a path is its whole
  // folder name here.
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ((*notes)[i].path.substr(0, 1), seen[i]);
}

TEST(vault_listing, reads_content_and_time_and_empties_invalid_utf8) {
  TempDir vault;
  vault.write("good.md", "\xEF\xBB\xBFhello\r\nworld");
  vault.write("bad.md", "caf\xE9");
  Result<std::vector<NoteRecord>> notes = list_notes(vault.str());
  ASSERT_TRUE(notes.ok());
  ASSERT_EQ(notes->size(), 2u);
  EXPECT_EQ((*notes)[0].title, "bad");
  // 0xE9 opens a three-byte UTF-8 sequence that is never completed. Such a note stays in the list
  // with empty text instead of failing the call.
  EXPECT_EQ((*notes)[0].content, "");
  // The byte order mark and the CRLF come through unchanged.
  EXPECT_EQ((*notes)[1].content, "\xEF\xBB\xBFhello\r\nworld");
  EXPECT_GT((*notes)[1].modified_ms, 0u);
}

TEST(vault_listing, follows_folder_links_but_stops_cycles) {
  TempDir vault;
  vault.write("a/n.md", "");
  // This link leads back to its own folder and the next one to the vault, so a walk that followed
  // them blindly would keep entering folders it is already in.
  fs::create_directory_symlink(vault.path() / "a", vault.path() / "a/loop");
  fs::create_directory_symlink(vault.path(), vault.path() / "a/root");
  TempDir elsewhere;
  elsewhere.write("linked.md", "");
  fs::create_directory_symlink(elsewhere.path(), vault.path() / "ext");
  Result<std::vector<NoteRecord>> notes = list_notes(vault.str());
  ASSERT_TRUE(notes.ok()) << notes.error();
  // "linked" sorts before "n", and n.md appears once although both links lead back to it.
  EXPECT_EQ(paths(*notes), (std::vector<std::string>{"ext/linked.md", "a/n.md"}));
  Result<std::vector<std::string>> folders = list_folders(vault.str());
  ASSERT_TRUE(folders.ok());
  // The linked folder ext counts as a folder of the vault, but the two links that close a cycle
  // are not listed.
  EXPECT_EQ(*folders, (std::vector<std::string>{"a", "ext"}));
}

TEST(vault_listing, lists_folders_sorted_by_lower_cased_path) {
  TempDir vault;
  vault.mkdir("B");
  vault.mkdir("a/c");
  vault.mkdir(".git/objects");
  vault.mkdir("attachments/x");
  vault.write("file.md", "");
  Result<std::vector<std::string>> folders = list_folders(vault.str());
  ASSERT_TRUE(folders.ok());
  // By raw bytes "B" (0x42) would come before "a" (0x61); lower-cased it follows "a/c". Skipped
  // folders take their subfolders with them.
  EXPECT_EQ(*folders, (std::vector<std::string>{"a", "a/c", "B"}));
}

TEST(vault_listing, answers_empty_lists_for_an_empty_vault) {
  TempDir vault;
  EXPECT_TRUE(list_notes(vault.str())->empty());
  EXPECT_TRUE(list_folders(vault.str())->empty());
}

TEST(vault_listing, refuses_what_is_not_a_folder) {
  TempDir root;
  root.write("file.md", "");
  // A missing path and a plain file give the same message, so callers can't tell the two apart by
  // it.
  for (const std::string& vault : {(root.path() / "missing").string(), (root.path() / "file.md").string()}) {
    EXPECT_EQ(list_notes(vault).error(), "vault is not a directory");
    EXPECT_EQ(list_folders(vault).error(), "vault is not a directory");
  }
}

TEST(vault_listing, fails_whole_when_a_folder_cannot_be_opened) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  TempDir vault;
  vault.write("locked/n.md", "");
  fs::permissions(vault.path() / "locked", fs::perms::none);
  Result<std::vector<NoteRecord>> notes = list_notes(vault.str());
  // One unreadable folder fails the call, so a caller never gets a list that silently lacks that
  // folder's notes.
  ASSERT_FALSE(notes.ok());
  EXPECT_EQ(notes.error(), "Permission denied");
}

TEST(vault_listing, records_have_their_keys_in_order) {
  NoteRecord note{"a/b.md", "b", "text", 42};
  // Comparing the dumped text fixes the key order too, which a comparison of parsed objects might
  // not notice.
  EXPECT_EQ(to_json(note).dump(), R"({"path":"a/b.md","title":"b","content":"text","modifiedMs":42})");
}

}  // namespace
}  // namespace velloran::vault
