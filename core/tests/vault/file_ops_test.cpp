/*
 * Runs the vault's rename, create, remove and copy operations on real temporary folders and checks
 * the returned error as well as what is left on disk. Entries are passed as a Place, made from a
 * folder and a name in it. A refusal comes back either as the text the caller passed in ("taken")
 * or as the system's message for the error. Two tests replace an entry of Syscalls to force
 * failures on demand.
 */
#include "vault/file_ops.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/syscalls.h"
#include "support/failing_syscall.h"
#include "support/temp_dir.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using platform::Syscalls;
using velloran::testing::fail_syscall;
using velloran::testing::folder_of;
using velloran::testing::TempDir;

// The entry `name` of the folder, as the commands find it.
Place at(const TempDir& dir, const std::string& name) { return Place{folder_of(dir), name, ""}; }

TEST(vault_file_ops, rename_no_replace_refuses_an_occupied_name) {
  TempDir dir;
  dir.write("a.md", "a");
  dir.write("b.md", "b");
  EXPECT_EQ(rename_no_replace(at(dir, "a.md"), at(dir, "b.md"), "taken").error(), "taken");
  EXPECT_EQ(dir.read("b.md"), "b");
}

// A plain POSIX rename replaces an empty target folder without an error, so this is the case that
// shows whether the no-replace rule holds for folders.
TEST(vault_file_ops, rename_no_replace_never_puts_a_folder_over_an_empty_one) {
  TempDir dir;
  dir.write("full/n.md", "n");
  dir.mkdir("empty");
  EXPECT_EQ(rename_no_replace(at(dir, "full"), at(dir, "empty"), "taken").error(), "taken");
  EXPECT_EQ(dir.read("full/n.md"), "n");
}

TEST(vault_file_ops, where_the_file_system_refuses_the_flag_a_checked_rename_follows) {
  // EINVAL is how renameat2 reports a flag the file system doesn't support. The replacement lives
  // to the end of the test, so both the refusal and the successful move below run under it.
  const auto refused = fail_syscall<EINVAL>(&Syscalls::renameat2);
  TempDir dir;
  dir.write("a.md", "a");
  dir.write("b.md", "b");
  EXPECT_EQ(rename_no_replace(at(dir, "a.md"), at(dir, "b.md"), "taken").error(), "taken");
  ASSERT_TRUE(rename_no_replace(at(dir, "a.md"), at(dir, "c.md"), "taken").ok());
  EXPECT_EQ(dir.read("c.md"), "a");
  EXPECT_FALSE(fs::exists(dir.path() / "a.md"));
}

TEST(vault_file_ops, a_failed_new_file_leaves_nothing_behind) {
  TempDir dir;
  {
    // The replacement ends with this block, so the retry below writes normally. A leftover n.md
    // would make that retry answer "taken".
    const auto full = fail_syscall<ENOSPC>(&Syscalls::write);
    EXPECT_EQ(write_new_file(at(dir, "n.md"), "# n\n\n", "taken").error(), "No space left on device");
  }
  EXPECT_FALSE(fs::exists(dir.path() / "n.md"));
  ASSERT_TRUE(write_new_file(at(dir, "n.md"), "# n\n\n", "taken").ok());
  EXPECT_EQ(write_new_file(at(dir, "n.md"), "other", "taken").error(), "taken");
  EXPECT_EQ(dir.read("n.md"), "# n\n\n");
}

TEST(vault_file_ops, remove_tree_of_a_plain_file_and_of_nested_folders) {
  TempDir dir;
  dir.write("f.md");
  dir.write("tree/a/b/c.md");
  dir.write("tree/.git/config");
  ASSERT_TRUE(remove_tree(at(dir, "f.md")).ok());
  ASSERT_TRUE(remove_tree(at(dir, "tree")).ok());
  EXPECT_TRUE(fs::is_empty(dir.path()));
  // Removing what is already gone is an error, not a silent success.
  EXPECT_EQ(remove_tree(at(dir, "tree")).error(), "No such file or directory");
}

TEST(vault_file_ops, copy_tree_refuses_to_copy_onto_an_existing_folder) {
  TempDir dir;
  dir.write("from/a.md", "a");
  dir.mkdir("to");
  // Even an empty target folder is refused, so a copy never merges into one.
  EXPECT_EQ(copy_tree(folder_of(dir, "from").get(), at(dir, "to")).error(), "File exists");
}

}  // namespace
}  // namespace velloran::vault
