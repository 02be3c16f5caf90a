/*
 * Checks how a vault's settings are kept in .velloran/workspace.json inside the vault. Loading
 * answers every known key, and saving writes the complete record in place of the old file without
 * merging the two. The tests work on temporary folders and often write or read the file directly,
 * to set up bad content and to see what a call left behind.
 */
#include "settings/vault_meta.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/records.h"
#include "support/temp_dir.h"

namespace velloran::settings {
namespace {

using testing::TempDir;

TEST(vault_meta, loading_a_vault_without_a_hidden_folder_creates_it_and_answers_all_nulls) {
  TempDir vault;
  Result<Json> meta = load_vault_meta(vault.str());
  ASSERT_TRUE(meta) << meta.error();
  EXPECT_EQ(*meta, empty_record(kVaultMetaFields));
  EXPECT_EQ(meta->size(), 11u);
  EXPECT_TRUE(std::filesystem::is_directory(vault.path() / ".velloran"));
  // Loading creates the folder only; no file of defaults is written.
  EXPECT_TRUE(std::filesystem::is_empty(vault.path() / ".velloran"));
}

TEST(vault_meta, refuses_a_vault_that_is_not_a_folder) {
  TempDir dir;
  dir.write("file.md", "x");
  // One path does not exist and the other is a plain file. Both must give the same error for
  // loading and for saving.
  for (const std::string& vault : {(dir.path() / "missing").string(), (dir.path() / "file.md").string()}) {
    EXPECT_EQ(load_vault_meta(vault).error(), "vault is not a directory") << vault;
    EXPECT_EQ(save_vault_meta(vault, Json::object()).error(), "vault is not a directory") << vault;
  }
  // The refused calls must not have created the missing vault on the way.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST(vault_meta, a_link_to_a_folder_counts_as_a_vault) {
  TempDir dir;
  dir.mkdir("real");
  std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link");
  ASSERT_TRUE(save_vault_meta((dir.path() / "link").string(), Json{{"graphMode", "local"}}));
  // Looks through the real folder, which shows that the save followed the link.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "real/.velloran/workspace.json"));
}

TEST(vault_meta, saves_every_key_and_reads_them_back) {
  TempDir vault;
  // Three of the keys are given, one of each type; the file must name the others as null.
  const Json meta = {{"sourceRoot", "/src/app"}, {"indexFunctions", true}, {"graphDepth", 2}};
  ASSERT_TRUE(save_vault_meta(vault.str(), meta));
  EXPECT_EQ(vault.read(".velloran/workspace.json"),
            "{\n  \"sourceRoot\": \"/src/app\",\n  \"ignoreGitignore\": null,\n  \"indexFunctions\": true,\n"
            "  \"editorMode\": null,\n  \"graphMode\": null,\n  \"graphEngine\": null,\n  \"graphOrigin\": null,\n"
            "  \"graphDepth\": 2,\n  \"graphNodeType\": null,\n  \"graphEdgeType\": null,\n"
            "  \"graphProvenance\": null\n}");
  Result<Json> loaded = load_vault_meta(vault.str());
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)["sourceRoot"], "/src/app");
  EXPECT_EQ((*loaded)["graphDepth"], 2);
  EXPECT_TRUE((*loaded)["graphMode"].is_null());
}

TEST(vault_meta, an_extra_key_loads_without_it_and_is_lost_on_the_next_save) {
  TempDir vault;
  vault.write(".velloran/workspace.json", R"({"graphMode":"local","pinned":["a.md"]})");
  Result<Json> loaded = load_vault_meta(vault.str());
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_FALSE(loaded->contains("pinned"));
  // Saves the record just loaded, which no longer holds "pinned", so the key disappears from the
  // file too.
  ASSERT_TRUE(save_vault_meta(vault.str(), *loaded));
  EXPECT_EQ(vault.read(".velloran/workspace.json").find("pinned"), std::string::npos);
}

TEST(vault_meta, an_invalid_file_is_reported_not_replaced_by_defaults) {
  TempDir vault;
  // A negative depth, a fraction and a byte that is not UTF-8 each make the load fail.
  for (const char* text : {R"({"graphDepth":-1})", R"({"graphDepth":2.5})", "\xff"}) {
    vault.write(".velloran/workspace.json", text);
    EXPECT_FALSE(load_vault_meta(vault.str())) << text;
    // The failed load must leave the bytes alone, so that the user's file can still be repaired by
    // hand.
    EXPECT_EQ(vault.read(".velloran/workspace.json"), text);
  }
}

TEST(vault_meta, a_save_replaces_the_whole_file_and_overwrites_an_invalid_one) {
  TempDir vault;
  vault.write(".velloran/workspace.json", "{ broken");
  ASSERT_TRUE(save_vault_meta(vault.str(), Json{{"editorMode", "split"}}));
  // This record lacks editorMode, so the "split" saved just before must turn to null and not be
  // carried over.
  ASSERT_TRUE(save_vault_meta(vault.str(), Json{{"graphEngine", "3d"}}));
  Result<Json> loaded = load_vault_meta(vault.str());
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_TRUE((*loaded)["editorMode"].is_null());
  EXPECT_EQ((*loaded)["graphEngine"], "3d");
}

}  // namespace
}  // namespace velloran::settings
