/*
 * Checks how a path relative to the vault becomes a full path, and which paths are refused.
 * Resolving only answers a path or an error and leaves the disk alone; folders are made later, by
 * VaultDir::locate, and only when asked. The tests put the vault beside an outside folder in one
 * temporary root, so links can lead out of the vault without leaving the test's own files.
 */
#include "vault/resolver.h"
#include "vault/vault_dir.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace velloran::vault {
namespace {

namespace fs = std::filesystem;
using velloran::testing::TempDir;

struct ResolveCase {
  const char* relative;
  // Left empty in rows that escape, since the error text is the same for all of them.
  const char* expected;  // path below the vault, or the error
  bool escapes;
};

class ResolveTable : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTable, keeps_every_path_inside_the_vault) {
  TempDir root;
  root.mkdir("vault/sub");
  root.mkdir("outside");
  fs::create_directory_symlink(root.path() / "outside", root.path() / "vault/out-link");
  fs::create_directory_symlink(root.path() / "vault/sub", root.path() / "vault/in-link");
  const std::string vault = (root.path() / "vault").string();

  const ResolveCase& c = GetParam();
  Result<fs::path> resolved = resolve(vault, c.relative);
  if (c.escapes) {
    ASSERT_FALSE(resolved.ok()) << resolved->string();
    EXPECT_EQ(resolved.error(), "path escapes the vault");
  } else {
    ASSERT_TRUE(resolved.ok()) << resolved.error();
    // The answer keeps the name of an inner link: in-link/c.md stays as it is and does not turn
    // into sub/c.md.
    EXPECT_EQ(*resolved, fs::path(vault) / c.expected);
  }
}

// "sub/../a.md" goes one down and one up and stays inside, while "sub/../../a.md" ends above the
// vault. Paths that name the vault itself, such as "" and "sub/..", are refused with the same
// error. In the last row new/deeper does not exist, so the refusal has to come from the link
// before it.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveTable,
    ::testing::Values(ResolveCase{"a.md", "a.md", false}, ResolveCase{"./a.md", "a.md", false},
                      ResolveCase{"sub//b.md", "sub/b.md", false}, ResolveCase{"sub/../a.md", "a.md", false},
                      ResolveCase{"in-link/c.md", "in-link/c.md", false},
                      ResolveCase{"../a.md", "", true}, ResolveCase{"sub/../../a.md", "", true},
                      ResolveCase{"/etc/passwd", "", true}, ResolveCase{"", "", true}, ResolveCase{".", "", true},
                      ResolveCase{"sub/..", "", true}, ResolveCase{"./", "", true},
                      ResolveCase{"out-link/x.md", "", true}, ResolveCase{"out-link/new/deeper/x.md", "", true}));

TEST(vault_resolver, refuses_a_link_out_before_creating_anything) {
  TempDir root;
  root.mkdir("vault");
  root.mkdir("outside");
  fs::create_directory_symlink(root.path() / "outside", root.path() / "vault/out");
  EXPECT_FALSE(resolve((root.path() / "vault").string(), "out/new/n.md").ok());
  // Refusing is not enough: no folder may have been made through the link before the check.
  EXPECT_FALSE(fs::exists(root.path() / "outside/new"));
}

TEST(vault_resolver, resolving_creates_nothing_only_locating_a_new_file_makes_its_folders) {
  TempDir root;
  Result<fs::path> resolved = resolve(root.str(), "new/deeper/n.md");
  ASSERT_TRUE(resolved.ok()) << resolved.error();
  EXPECT_FALSE(fs::exists(root.path() / "new"));
  Result<VaultDir> vault = VaultDir::open(root.str());
  ASSERT_TRUE(vault.ok()) << vault.error();
  // This has to come before the Create call, which makes the folders whose absence is tested here.
  EXPECT_EQ(vault->locate("new/deeper/n.md", Parents::Existing).error(), "No such file or directory");
  EXPECT_FALSE(fs::exists(root.path() / "new"));
  ASSERT_TRUE(vault->locate("new/deeper/n.md", Parents::Create).ok());
  EXPECT_TRUE(fs::is_directory(root.path() / "new/deeper"));
  // Create makes the parent folders only; the file itself is left to the caller.
  EXPECT_FALSE(fs::exists(root.path() / "new/deeper/n.md"));
}

TEST(vault_resolver, answers_the_system_text_for_a_missing_vault) {
  TempDir root;
  Result<fs::path> resolved = resolve((root.path() / "missing").string(), "a.md");
  ASSERT_FALSE(resolved.ok());
  EXPECT_EQ(resolved.error(), "No such file or directory");
}

TEST(vault_resolver, compares_paths_by_component_not_by_text) {
  EXPECT_TRUE(is_within("/a/vault", "/a/vault"));
  EXPECT_TRUE(is_within("/a/vault", "/a/vault/x"));
  // A plain prefix test would accept this one, because the text of "/a/vault-other/x" starts with
  // "/a/vault".
  EXPECT_FALSE(is_within("/a/vault", "/a/vault-other/x"));
  EXPECT_FALSE(is_within("/a/vault", "/a"));
}

}  // namespace
}  // namespace velloran::vault
