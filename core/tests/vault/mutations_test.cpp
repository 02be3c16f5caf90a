/*
 * Drives the calls that create, rename, move, delete and duplicate notes and folders against a
 * real temporary directory, checking both the answer and what is left on disk. GoogleTest builds a
 * new fixture object for each test, so every test starts with an empty vault of its own. Item
 * paths go in relative to that vault, and the paths in the answers are relative too. The first
 * test goes through the command harness to pin the JSON reply; the others call the vault functions
 * directly.
 */
#include "vault/mutations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "command_harness.h"
#include "support/temp_dir.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using velloran::testing::TempDir;

class Mutations : public ::testing::Test {
 protected:
  std::string vault() const { return dir_.str(); }
  // Looks at the entry itself, not at what a link leads to. A dangling link therefore still counts
  // as present, so a link that a delete left behind cannot pass as gone.
  bool exists(const std::string& relative) const { return fs::exists(fs::symlink_status(dir_.path() / relative)); }

  TempDir dir_;
};

TEST_F(Mutations, create_note_answers_the_record_in_key_order) {
  const Reply reply = velloran::testing::call_vault_command("create_note", {{"vault", vault()}, {"title", " Plan "}});
  ASSERT_TRUE(reply.ok) << reply.error;
  // Comparing the dumped text pins the key order as well as the values. The time differs from run
  // to run, so it is spliced in from the reply itself and only checked for being above zero
  // afterwards.
  EXPECT_EQ(reply.value.dump(), R"({"path":"Plan.md","title":"Plan","content":"# Plan\n\n","modifiedMs":)" +
                                    std::to_string(reply.value["modifiedMs"].get<std::uint64_t>()) + "}");
  EXPECT_GT(reply.value["modifiedMs"].get<std::uint64_t>(), 0u);
  EXPECT_EQ(dir_.read("Plan.md"), "# Plan\n\n");
}

TEST_F(Mutations, a_blank_title_makes_untitled_once) {
  // U+3000 is the ideographic space, so this title counts as blank only if trimming knows Unicode
  // white space and not just ASCII.
  Result<NoteRecord> note = create_note(vault(), " \u3000\t");
  ASSERT_TRUE(note.ok()) << note.error();
  EXPECT_EQ(note->path, "Untitled.md");
  EXPECT_EQ(note->title, "Untitled");
  EXPECT_EQ(dir_.read("Untitled.md"), "# Untitled\n\n");
  // A second blank title leads to the same Untitled.md and fails. Creating never looks for a free
  // numbered name, unlike duplicating.
  EXPECT_EQ(create_note(vault(), "").error(), kNoteExists);
}

TEST_F(Mutations, a_title_with_a_slash_puts_the_note_in_a_sub_folder) {
  // The folder projects does not exist yet, so creating the note has to make it. The slash splits
  // only the path: the title and the heading keep the whole text.
  Result<NoteRecord> note = create_note(vault(), "projects/Q3 plan");
  ASSERT_TRUE(note.ok()) << note.error();
  EXPECT_EQ(note->path, "projects/Q3 plan.md");
  EXPECT_EQ(note->title, "projects/Q3 plan");
  EXPECT_EQ(dir_.read("projects/Q3 plan.md"), "# projects/Q3 plan\n\n");
}

TEST_F(Mutations, create_folder_trims_and_accepts_an_existing_folder) {
  // White space has to go before the slashes: " /projects/ " becomes "/projects/" and then
  // "projects". In the other order the outer spaces would shield the slashes.
  EXPECT_EQ(create_folder(vault(), " /projects/ ").value(), "projects");
  // The folder is there from the call above, and the answer is the same success, whereas
  // create_note reports an error for a name in use.
  EXPECT_EQ(create_folder(vault(), "/projects/").value(), "projects");
  EXPECT_EQ(create_folder(vault(), "a/b/c").value(), "a/b/c");
  EXPECT_TRUE(fs::is_directory(dir_.path() / "a/b/c"));
}

TEST_F(Mutations, rename_note_keeps_the_folder_and_the_text) {
  dir_.write("docs/draft.md", "text");
  // The new name is a title without an extension: "  Plan " is trimmed, gets .md and stays below
  // docs.
  Result<NoteRecord> note = rename_note(vault(), "docs/draft.md", "  Plan ");
  ASSERT_TRUE(note.ok()) << note.error();
  EXPECT_EQ(note->path, "docs/Plan.md");
  EXPECT_EQ(note->title, "Plan");
  EXPECT_EQ(note->content, "text");
  EXPECT_FALSE(exists("docs/draft.md"));
}

TEST_F(Mutations, rename_note_onto_itself_goes_ahead) {
  dir_.write("same.md", "kept");
  // The title "same" leads back to same.md, which exists because it is the note being renamed. The
  // check for a taken name must not count the note against itself.
  Result<NoteRecord> note = rename_note(vault(), "same.md", "same");
  ASSERT_TRUE(note.ok()) << note.error();
  EXPECT_EQ(note->content, "kept");
}

TEST_F(Mutations, rename_note_never_replaces_another_note) {
  dir_.write("a.md", "a");
  dir_.write("b.md", "b");
  EXPECT_EQ(rename_note(vault(), "a.md", "b").error(), kNoteExists);
  EXPECT_EQ(dir_.read("a.md"), "a");
  EXPECT_EQ(dir_.read("b.md"), "b");
}

TEST_F(Mutations, rename_note_of_text_that_is_not_utf8_answers_empty_content) {
  // The bytes FF and FE never occur in valid UTF-8, so the text cannot be put in the record. The
  // rename still succeeds, with empty content in the answer and the bytes on disk unchanged.
  dir_.write("bad.md", "\xff\xfe");
  Result<NoteRecord> note = rename_note(vault(), "bad.md", "good");
  ASSERT_TRUE(note.ok()) << note.error();
  EXPECT_EQ(note->content, "");
  EXPECT_EQ(dir_.read("good.md"), "\xff\xfe");
}

TEST_F(Mutations, move_note_to_its_own_folder_touches_nothing) {
  dir_.write("docs/a.b.md", "x");
  // "/docs/" trims to docs, the folder the note is already in, so source and target are the same
  // file. Only the last extension leaves the title: a.b.md gives "a.b".
  Result<NoteRecord> note = move_note(vault(), "docs/a.b.md", "/docs/");
  ASSERT_TRUE(note.ok()) << note.error();
  EXPECT_EQ(note->path, "docs/a.b.md");
  EXPECT_EQ(note->title, "a.b");
  EXPECT_EQ(note->content, "x");
}

TEST_F(Mutations, move_note_to_the_top_level_and_into_a_new_folder) {
  dir_.write("docs/a.md", "x");
  // A blank folder name stands for the top level of the vault.
  Result<NoteRecord> top = move_note(vault(), "docs/a.md", "  ");
  ASSERT_TRUE(top.ok()) << top.error();
  EXPECT_EQ(top->path, "a.md");
  EXPECT_TRUE(exists("a.md"));

  // Starts from where the first move left the note, so the two moves cannot be swapped. Neither
  // new nor new/deeper exists beforehand.
  Result<NoteRecord> moved = move_note(vault(), "a.md", "new/deeper");
  ASSERT_TRUE(moved.ok()) << moved.error();
  EXPECT_EQ(moved->path, "new/deeper/a.md");
  EXPECT_EQ(moved->title, "a");
  EXPECT_EQ(dir_.read("new/deeper/a.md"), "x");
  EXPECT_FALSE(exists("a.md"));
}

TEST_F(Mutations, delete_note_removes_a_link_not_its_target) {
  dir_.write("target.md", "t");
  fs::create_symlink("target.md", dir_.path() / "link.md");
  ASSERT_TRUE(delete_note(vault(), "link.md").ok());
  EXPECT_FALSE(exists("link.md"));
  EXPECT_EQ(dir_.read("target.md"), "t");
}

TEST_F(Mutations, rename_vault_folder_takes_a_name_without_outer_slashes) {
  dir_.write("area/old/n.md", "n");
  // The name replaces only the last component: " /new/ " trims to "new", and area/old becomes
  // area/new.
  Result<std::string> folder = rename_vault_folder(vault(), "area/old", " /new/ ");
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(*folder, "area/new");
  EXPECT_EQ(dir_.read("area/new/n.md"), "n");
  EXPECT_FALSE(exists("area/old"));
}

TEST_F(Mutations, delete_vault_folder_removes_links_as_links) {
  TempDir outside;
  outside.write("keep/precious.md", "p");
  dir_.write("doomed/sub/n.md", "n");
  dir_.write("doomed/.hidden/h.md", "h");
  // Two cases where following a link would delete precious.md: this one lies deep inside the
  // deleted folder, while the next one is itself the item to delete.
  fs::create_directory_symlink(outside.path() / "keep", dir_.path() / "doomed/sub/link");
  fs::create_directory_symlink(outside.path(), dir_.path() / "top-link");

  ASSERT_TRUE(delete_vault_folder(vault(), "doomed").ok());
  ASSERT_TRUE(delete_vault_folder(vault(), "top-link").ok());
  EXPECT_FALSE(exists("doomed"));
  EXPECT_FALSE(exists("top-link"));
  EXPECT_EQ(outside.read("keep/precious.md"), "p");
}

TEST_F(Mutations, duplicate_a_note_takes_the_next_free_copy_name) {
  dir_.write("a.md", "a");
  dir_.write("a copy.md", "older copy");
  // "a copy.md" is taken, so the search goes on to "a copy 2.md" and leaves the older copy alone.
  ASSERT_TRUE(duplicate_vault_item(vault(), "a.md").ok());
  EXPECT_EQ(dir_.read("a copy 2.md"), "a");
  EXPECT_EQ(dir_.read("a copy.md"), "older copy");
}

TEST_F(Mutations, duplicate_a_note_keeps_its_permission_bits) {
  const fs::path script = dir_.write("run.sh", "#!/bin/sh\n");
  // Includes the execute bit and gives nothing to group or others, a mix a newly created file
  // would not normally get, so equality shows that the bits were carried over.
  fs::permissions(script, fs::perms::owner_all);
  ASSERT_TRUE(duplicate_vault_item(vault(), "run.sh").ok());
  EXPECT_EQ(fs::status(dir_.path() / "run copy.sh").permissions(), fs::perms::owner_all);
}

TEST_F(Mutations, duplicate_a_folder_copies_everything_hidden_folders_included) {
  dir_.write("notes/a.md", "a");
  dir_.write("notes/.velloran/workspace.json", "{}");
  dir_.write("notes/attachments/img.png", "png");
  // A folder name with a dot is split like a file name, so the copy is called "release copy.2024"
  // and not "release.2024 copy".
  dir_.write("release.2024/r.md", "r");
  ASSERT_TRUE(duplicate_vault_item(vault(), "notes").ok());
  ASSERT_TRUE(duplicate_vault_item(vault(), "release.2024").ok());
  EXPECT_EQ(dir_.read("notes copy/a.md"), "a");
  EXPECT_EQ(dir_.read("notes copy/.velloran/workspace.json"), "{}");
  EXPECT_EQ(dir_.read("notes copy/attachments/img.png"), "png");
  EXPECT_EQ(dir_.read("release copy.2024/r.md"), "r");
}

TEST_F(Mutations, duplicate_a_folder_with_a_link_back_to_an_ancestor_ends) {
  dir_.write("notes/deep/n.md", "n");
  // Seen from notes/deep, ".." is notes, the folder being copied. Following the link would go
  // round through deep/up/deep/up without end, so it is copied as a link with its text unchanged.
  fs::create_directory_symlink("..", dir_.path() / "notes/deep/up");
  ASSERT_TRUE(duplicate_vault_item(vault(), "notes").ok());
  EXPECT_EQ(dir_.read("notes copy/deep/n.md"), "n");
  EXPECT_TRUE(fs::is_symlink(dir_.path() / "notes copy/deep/up"));
  EXPECT_EQ(fs::read_symlink(dir_.path() / "notes copy/deep/up"), "..");
}

TEST_F(Mutations, duplicate_a_folder_with_a_link_to_its_parent_never_copies_the_copy) {
  dir_.write("notes/n.md", "n");
  dir_.write("other.md", "o");
  fs::create_directory_symlink("..", dir_.path() / "notes/parent");
  ASSERT_TRUE(duplicate_vault_item(vault(), "notes").ok());
  // The link's folder is the vault: copied once, without the folder being
  // copied (reached again) or the copy being written (made by this copy).
  EXPECT_EQ(dir_.read("notes copy/parent/other.md"), "o");
  // Reading other.md would also work through a link that was kept as a link. Only the absence of
  // these two entries shows that parent became a real folder with a filtered copy inside.
  EXPECT_FALSE(exists("notes copy/parent/notes"));
  EXPECT_FALSE(exists("notes copy/parent/notes copy"));
}

TEST_F(Mutations, duplicate_stops_at_the_first_failure_and_keeps_what_it_copied) {
  dir_.write("notes/a.md", "a");
  // The target does not exist, so copying this entry fails and gives the duplicate its error text.
  fs::create_symlink("missing.md", dir_.path() / "notes/dangling.md");
  const Status copied = duplicate_vault_item(vault(), "notes");
  ASSERT_FALSE(copied.ok());
  EXPECT_EQ(copied.error(), "No such file or directory");
  // Nothing is rolled back: the partly filled copy stays after the error.
  EXPECT_TRUE(exists("notes copy"));
}

}  // namespace
}  // namespace velloran::vault
